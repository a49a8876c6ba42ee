// The claims a build took up and left out, each with its reason, and their count: the last part of
// both verification reports, on a page of its own, printed only when there are any.
#include "claims/verification/VerificationReport.h"

#include "core/data/VerifyTables.h"

#include <memory>

using report::Band;

namespace {

const QString Arial = QStringLiteral("Arial");
constexpr qreal Line = 11;

}  // namespace

report::Report VerificationReport::notSent()
{
    report::Report r;
    r.name = QStringLiteral("NotSent");
    r.title = settings_.title;
    r.printIfEmpty = false;

    Band &header = r.pageHeader = Band(QStringLiteral("notSentHeader"), 46, QFont(Arial, 8));
    header.label(QStringLiteral("Claims Not Sent"), QRectF(0, 0, 540, 18)).bold().size(14).align(Qt::AlignHCenter | Qt::AlignTop);
    const QStringList headings{QStringLiteral("Receiver"), QStringLiteral("Claim"), QStringLiteral("Chart"),
                               QStringLiteral("Reason")};
    const qreal headingX[] = {0, 50, 95, 160};
    for (int i = 0; i < headings.size(); ++i)
        header.label(headings[i], QRectF(headingX[i], 33, 60, Line)).bold();

    // The rows are read when the report runs; the summary counts them.
    const auto count = std::make_shared<qsizetype>(0);
    r.master.name = QStringLiteral("notSent");
    r.master.rows = [this, count](const report::CurrentRows &) {
        QList<report::Row> read;
        if (tables_.exist()) {
            platform::db::Query rows = tables_.tblCVVerifyNotSent();
            read = report::Row::readAll(rows);
        }
        *count = read.size();
        return read;
    };
    Band &line = r.master.detail = Band(QStringLiteral("notSentLine"), 12, QFont(Arial, 8));
    line.field(QStringLiteral("RECEIVER"), QRectF(0, 0, 48, Line));
    line.field(QStringLiteral("CLAIM"), QRectF(50, 0, 43, Line));
    line.field(QStringLiteral("CHART"), QRectF(95, 0, 63, Line));
    line.field(QStringLiteral("REASON"), QRectF(160, 0, 380, Line));

    Band &summary = r.summary = Band(QStringLiteral("notSentSummary"), 22, QFont(Arial, 8));
    summary.rule(1);
    summary.label({}, QRectF(0, 6, 200, Line)).named(QStringLiteral("notSentCount")).bold();
    summary.beforePrint = [count](report::BandPrint &p) {
        p.item(QStringLiteral("notSentCount")).caption = QStringLiteral("Claims Not Sent: %1").arg(*count);
    };
    addPageFooter(r);
    return r;
}
