// The summary verification report: one line per claim. The receiver, batch, claim and charge bands
// print nothing; they only keep the counts and totals.
#include "claims/verification/VerificationReport.h"

using report::Band;
using report::BandPrint;
using report::Item;

namespace {

const QString Arial = QStringLiteral("Arial");
constexpr qreal Line = 11;

}  // namespace

report::Report VerificationReport::summary()
{
    report::Report r;
    r.name = QStringLiteral("QuickRep2");
    r.title = QString::fromLatin1(VerificationSettings::DefaultTitle);
    r.fixedRows.insert(QStringLiteral("practice"), practiceRow());
    r.beforeReport = [this] { startReport(); };

    Band &header = r.pageHeader = Band(QStringLiteral("pageHeader"), 84, QFont(Arial, 8));
    header.label(QStringLiteral("EMC Verification"), QRectF(0, 0, 540, 18)).bold().size(14).align(Qt::AlignHCenter | Qt::AlignTop);
    header.field(QStringLiteral("Practice Name"), QRectF(0, 19, 540, 15)).from(QStringLiteral("practice")).size(12)
        .align(Qt::AlignHCenter | Qt::AlignTop);
    const QStringList captions{settings_.claimTypeCaption, settings_.sequenceCaption, settings_.npiOnlyCaption()};
    const QStringList names{QStringLiteral("QRLabel58"), QStringLiteral("QRLabel68"), QStringLiteral("QRLabel69")};
    for (int i = 0; i < 3; ++i)
        header.label(captions[i], QRectF(380, 36 + i * Line, 160, Line)).named(names[i]).bold().align(Qt::AlignRight | Qt::AlignTop);
    const QStringList headings{QStringLiteral("Claim"), QStringLiteral("Patient"), QStringLiteral("Case"),
                               QStringLiteral("Provider"), QStringLiteral("Signature"), QStringLiteral("Accept"),
                               QStringLiteral("Assign"), QStringLiteral("Release")};
    const qreal headingX[] = {40, 85, 215, 250, 290, 335, 370, 405};
    for (int i = 0; i < headings.size(); ++i)
        header.label(headings[i], QRectF(headingX[i], 71, 45, Line)).bold();

    r.master = levels();
    report::Level &receivers = r.master;
    report::Level &batches = receivers.children.front();
    report::Level &claims = batches.children.front();
    report::Level &charges = claims.children.front();
    receivers.detail.beforePrint = [this](BandPrint &p) { startReceiver(); p.print = false; };
    batches.detail.beforePrint = [this](BandPrint &p) { startBatch(); p.print = false; };
    claims.detail.beforePrint = [this](BandPrint &p) { startClaim(p.row()); p.print = false; };
    charges.detail.beforePrint = [this](BandPrint &p) { addCharge(p.row()); p.print = false; };

    // The claim line follows the claim's charges, so that it shows their total.
    Band &line = claims.footer = Band(QStringLiteral("claimLine"), 12, QFont(Arial, 8));
    line.field(QStringLiteral("TESTPROD"), QRectF(0, 0, 38, Line)).from(QStringLiteral("receiver"));
    line.field(QStringLiteral("Claim"), QRectF(40, 0, 43, Line));
    line.field(QStringLiteral("PATNAME"), QRectF(85, 0, 125, Line));
    line.label({}, QRectF(210, 0, 30, Line)).named(QStringLiteral("case")).align(Qt::AlignRight | Qt::AlignTop);
    line.field(QStringLiteral("PROVIDER"), QRectF(250, 0, 38, Line)).from(QStringLiteral("batch"));
    line.field(QStringLiteral("PROVSOF"), QRectF(290, 0, 40, Line)).from(QStringLiteral("batch"));
    line.field(QStringLiteral("PROVAA"), QRectF(335, 0, 30, Line));
    line.field(QStringLiteral("PATAB"), QRectF(370, 0, 30, Line));
    line.field(QStringLiteral("PATREL"), QRectF(405, 0, 30, Line));
    line.label({}, QRectF(435, 0, 105, Line)).named(QStringLiteral("claimTotal")).align(Qt::AlignRight | Qt::AlignTop);
    line.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("case")).caption = current_.claim.text(QStringLiteral("Case Number"));
        Item &total = p.item(QStringLiteral("claimTotal"));
        total.caption = QStringLiteral("Claim Total ") + totals_.claim.format(2);
        if (totals_.claim.isZero())
            flag(total, Red);
    };

    Band &summary = r.summary = Band(QStringLiteral("summary"), 22, QFont(Arial, 8));
    summary.rule(1);
    summary.label(QStringLiteral("Summary for Report"), QRectF(0, 6, 100, Line)).bold();
    summary.label({}, QRectF(250, 6, 150, Line)).named(QStringLiteral("total")).bold();
    summary.label({}, QRectF(420, 6, 120, Line)).named(QStringLiteral("claimCount")).bold().align(Qt::AlignRight | Qt::AlignTop);
    summary.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("total")).caption = QStringLiteral("Total Amount ") + totals_.report.format(2);
        p.item(QStringLiteral("claimCount")).caption = QStringLiteral("Claim Count ") + QString::number(totals_.claimsInReport);
    };

    addPageFooter(r);
    return r;
}
