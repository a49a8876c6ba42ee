// The claims a build took up and left out, each with its reason: the last part of both
// verification reports, on a page of its own, printed only when there are any.
#include "claims/verification/VerificationReport.h"

#include "core/data/VerifyTables.h"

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

    r.master.name = QStringLiteral("notSent");
    r.master.rows = [this](const report::CurrentRows &) {
        if (!tables_.exist())
            return QList<report::Row>();
        platform::db::Query rows = tables_.tblCVVerifyNotSent();
        return report::Row::readAll(rows);
    };
    Band &line = r.master.detail = Band(QStringLiteral("notSentLine"), 12, QFont(Arial, 8));
    line.field(QStringLiteral("RECEIVER"), QRectF(0, 0, 48, Line));
    line.field(QStringLiteral("CLAIM"), QRectF(50, 0, 43, Line));
    line.field(QStringLiteral("CHART"), QRectF(95, 0, 63, Line));
    line.field(QStringLiteral("REASON"), QRectF(160, 0, 380, Line));
    addPageFooter(r);
    return r;
}
