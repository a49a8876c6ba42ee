#include "reports/rejections/AckRejections.h"

#include "reports/rejections/ClaimMap.h"
#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"

#include <QHash>

namespace rejections {

namespace {

constexpr int Ta1InterchangeControl = 1;
constexpr int Ak2SetIdentifier = 1;

QString text(const std::string &element)
{
    return QString::fromLatin1(element.data(), qsizetype(element.size()));
}

// The final status of each claim of the acknowledgment, in the order claims were first met.
class StatusPlan {
public:
    void set(const ClaimMap::Claim &claim, const QString &status, const QString &reportName, RejectionPlan &plan)
    {
        const std::optional<int> number = numberOf(claim.claimNumber);
        if (!number) {
            if (plan.error.isEmpty())
                plan.error = QStringLiteral("The claim number \"%1\" of the claim file is not a number; nothing of %2 "
                                            "was posted.")
                                 .arg(claim.claimNumber, reportName);
            return;
        }
        const QString key = QString::number(*number) + QLatin1Char('*') + claim.chart;
        const auto found = index_.constFind(key);
        if (found == index_.constEnd()) {
            index_.insert(key, postings_.size());
            postings_.append({*number, claim.chart, status, {}, {}});
        } else if (postings_[*found].status != status::Rejected) {
            // A segment error ("3") wins over the rejection of the whole set ("1").
            postings_[*found].status = status;
        }
    }
    QList<ClaimPosting> take() { return std::move(postings_); }

private:
    QList<ClaimPosting> postings_;
    QHash<QString, qsizetype> index_;
};

bool isDigits(const QString &value)
{
    return numberOf(value).has_value();
}

}  // namespace

RejectionPlan AckRejections::plan(const QByteArray &bytes, const QString &reportName) const
{
    RejectionPlan plan;
    StatusPlan statuses;
    ClaimMap map;
    bool mapped = false;
    QString currentSet;

    // The claim map of the 837 named by a control number, or nothing (with the reason told).
    const auto mapOf = [&](const QString &number) -> std::optional<ClaimMap> {
        if (!isDigits(number)) {
            plan.notices.append(QStringLiteral("The acknowledgment %1 names no claim file of this program: \"%2\".")
                                    .arg(reportName, number));
            return std::nullopt;
        }
        const QString name = number + QStringLiteral(".837");
        const std::optional<QByteArray> sent = sentFile_(name);
        if (!sent) {
            plan.notices.append(QStringLiteral("Could not find ") + reportsFolder_ + name);
            return std::nullopt;
        }
        return ClaimMap::read(*sent);
    };
    const auto closeGroup = [&] {
        if (mapped)
            plan.viewLines.append(map.listing());
        map = ClaimMap{};
        mapped = false;
    };

    x12::SegmentReader reader(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    for (x12::Segment segment; reader.next(segment) && plan.error.isEmpty();) {
        const std::string &id = segment.id();
        if (id == "TA1" && segment.element(x12::ta1::AckCode) == "R") {
            if (const std::optional<ClaimMap> interchange = mapOf(text(segment.element(Ta1InterchangeControl)))) {
                for (const ClaimMap::Claim &claim : interchange->claims)
                    statuses.set(claim, status::ReadyToSend, reportName, plan);
            }
        } else if (id == "AK1") {
            closeGroup();
            if (segment.element(x12::ak1::FunctionalId) != "HC")
                continue;
            // A group whose 837 cannot be found posts nothing: its sets are not those of another file.
            if (std::optional<ClaimMap> group = mapOf(text(segment.element(x12::ak1::GroupControlNumber)))) {
                plan.viewLines.append(QString());
                map = std::move(*group);
                mapped = true;
            }
        } else if (id == "AK2") {
            currentSet = segment.element(Ak2SetIdentifier) == "837" ? text(segment.element(x12::ak2::SetControlNumber)) : QString();
        } else if (id == "AK3" && mapped) {
            const QString value = text(segment.element(x12::ak3::Position));
            const std::optional<int> position = numberOf(value);
            if (!position) {
                plan.error = QStringLiteral("The segment position \"%1\" in %2 is not a number; nothing of %2 was posted.")
                                 .arg(value, reportName);
                break;
            }
            for (ClaimMap::Claim &claim : map.claims) {
                if (claim.holds(currentSet, *position))
                    claim.marked = true;
            }
        } else if (id == "AK5" && mapped) {
            const std::string &code = segment.element(x12::ak5::AckCode);
            for (const ClaimMap::Claim &claim : std::as_const(map.claims)) {
                if (claim.setControlNumber != currentSet)
                    continue;
                if (code != "A" && claim.marked)
                    statuses.set(claim, status::Rejected, reportName, plan);
                else if (code == "R")
                    statuses.set(claim, status::ReadyToSend, reportName, plan);
            }
        }
    }
    closeGroup();
    plan.postings = statuses.take();
    if (!plan.error.isEmpty())
        plan.postings.clear();
    return plan;
}

}  // namespace rejections
