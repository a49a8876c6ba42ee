// The automatic-posting report (QuickRep6): each claim with its posting reason and payer sequence,
// each service line and line adjustment with its amount and apply flag, coloured by what the posting
// will do or did, and the totals of what is marked to apply.
#include "platform/report/DisplayMask.h"
#include "platform/YesNo.h"
#include "remittance/reports/RemittanceReports.h"

using report::Band;
using report::BandPrint;
using report::Row;

namespace {

// Must equal the name addHeading gives to from(), because its fields find the payment header in
// fixedRows under this key.
const QString Heading = QStringLiteral("heading");
const QString Money2 = QStringLiteral("#.00");
constexpr qreal Line = 12;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

QString applyText(const Row &row) { return platform::yesNo(row.flag(QStringLiteral("Apply"))); }

// " : DENIED" after the patient's name of a denied claim, " : REVERSAL" after that of a reversal.
QString patientCaption(const Row &claim)
{
    // Trimming keeps blanks around the code from hiding a match. Any status other than these two
    // leaves the name without a suffix, while "4" gives "LAST, FIRST : DENIED".
    const QString status = claim.text(QStringLiteral("ClaimStatus")).trimmed();
    const QString suffix = status == QLatin1String("4")    ? QStringLiteral(" : DENIED")
                         : status == QLatin1String("22") ? QStringLiteral(" : REVERSAL")
                                                         : QString();
    return claim.text(QStringLiteral("PatientLastName")) + QStringLiteral(", ") + claim.text(QStringLiteral("PatientFirstName")) + suffix;
}

// Deductible ("2") and coinsurance ("3") adjustments that are not applied are the patient's share, not
// a fault: they print in the normal colour.
bool patientShare(const QString &reasonCode)
{
    // The semicolons on both sides force a whole-code match: "2" is sought as ";2;" and found,
    // "23" as ";23;" and not found. An empty code becomes ";;", which is not in the list either.
    return QStringLiteral(";2;3;").contains(QLatin1Char(';') + reasonCode + QLatin1Char(';'));
}

}  // namespace

// Builds "group-reason description" for one adjustment row by looking its codes up in the rules
// that read() loaded. An adjustment without a reason code gets an empty caption, whatever its
// group.
QString RemittanceReports::adjustmentCaption(const Row &adjustment) const
{
    const QString group = adjustment.text(QStringLiteral("GroupCode"));
    const QString reason = adjustment.text(QStringLiteral("ReasonCode"));
    if (reason.isEmpty())
        return {};
    // The description comes from the rule of the remittance's carrier: the review stamps one carrier
    // on every rule, and the first rule in order is the one whose carrier counts.
    const QString carrier = data_.adjustmentCodes.isEmpty() ? QString()
                                                            : data_.adjustmentCodes.front().text(QStringLiteral("InsuranceCode"));
    QString description;
    // Carrier, group and reason must all match, and the first matching rule wins. Without a match
    // the description stays empty and the codes still print, as in "CO-45 " with its trailing
    // blank.
    for (const Row &code : data_.adjustmentCodes) {
        if (code.text(QStringLiteral("InsuranceCode")) == carrier && code.text(QStringLiteral("GroupCode")) == group
            && code.text(QStringLiteral("ReasonCode")) == reason) {
            description = code.text(QStringLiteral("Description"));
            break;
        }
    }
    return group + QLatin1Char('-') + reason + QLatin1Char(' ') + description;
}

// Describes the bands and links the rows of data_, so read() must have run first. Captions,
// colours and totals that depend on the row being printed are left to the beforePrint hooks, which
// work on this object through the captured pointer.
report::Report RemittanceReports::postingReport()
{
    report::Report r;
    r.name = QStringLiteral("QuickRep6");
    r.title = QStringLiteral("Autopost Detail Report");
    r.fixedRows.insert(Heading, data_.heading);
    // The line and adjustment hooks only ever add to these totals, so they have to start from zero
    // here or a second layout would include the first one's amounts.
    r.beforeReport = [this] {
        paymentsApplied_ = {};
        adjustmentsApplied_ = {};
    };

    // The height is 22 for the title, five heading rows of 12 for the payer column, and 6 of space
    // below: 88 in all.
    r.titleBand = Band(QStringLiteral("title"), 22 + 5 * Line + 6);
    r.titleBand.label(QStringLiteral("Autopost Detail Report"), QRectF(0, 0, 540, 18)).size(14).align(Qt::AlignHCenter | Qt::AlignTop);
    // The heading names each date as what it is: the check's (or transfer's) date, and the posting date
    // that the deposit and the posted transactions carry.
    addHeading(r.titleBand, 22, QStringLiteral("Check/EFT Date:"));
    // A null posting date leaves out both label and value. When printed, they take the fourth row
    // of the right-hand column, at 22 + 36 = 58, just below the check number that addHeading puts
    // on the third.
    if (data_.heading.date(QStringLiteral("PostingDate")).isValid()) {
        r.titleBand.label(QStringLiteral("Posting Date:"), QRectF(390, 22 + 3 * Line, 75, Line));
        r.titleBand.field(QStringLiteral("PostingDate"), QRectF(465, 22 + 3 * Line, 75, Line), QStringLiteral("mm/dd/yyyy"))
            .from(Heading)
            .align(Right);
    }

    report::Level &claims = r.master;
    claims.name = QStringLiteral("claim");
    claims.rows = report::allRows(data_.claims);
    Band &claim = claims.detail = Band(QStringLiteral("claim"), Line + 8);
    claim.rule(1);
    claim.field(QStringLiteral("PatientControl"), QRectF(0, 4, 110, Line));
    // Created empty and given a name, so that the hook below can find it and set the patient's
    // caption for each claim.
    claim.label({}, QRectF(115, 4, 200, Line)).named(QStringLiteral("patient"));
    claim.field(QStringLiteral("PostingReason"), QRectF(320, 4, 160, Line)).bold().align(Right);
    claim.field(QStringLiteral("ClmSeq"), QRectF(485, 4, 55, Line)).caption = QStringLiteral("Pay Seq ");
    claim.beforePrint = [](BandPrint &p) { p.item(QStringLiteral("patient")).caption = patientCaption(p.row()); };

    // data_.lines can hold lines of claims the filter left out. Linking on ID2100 to the claim
    // level picks out those of the current claim, so the others neither print nor count in the
    // totals.
    report::Level &lines = claims.child(QStringLiteral("line"), report::linkedRows(data_.lines, claims.name,
                                                                                   {{QStringLiteral("ID2100"), QStringLiteral("ID2100")}}));
    QFont bold;
    bold.setBold(true);
    Band &line = lines.detail = Band(QStringLiteral("serviceLine"), Line + 2, bold);
    line.field(QStringLiteral("DateFrom"), QRectF(10, 1, 60, Line), QStringLiteral("mm/dd/yyyy")).named(QStringLiteral("date"));
    line.field(QStringLiteral("ProcedureCode"), QRectF(75, 1, 55, Line)).named(QStringLiteral("procedure"));
    // The four modifiers stand 18 apart, at 132, 150, 168 and 186. Each is 17 wide, so the last
    // ends at 203, just before the reason column at 205.
    for (int m = 1; m <= 4; ++m)
        line.field(QStringLiteral("Mod%1").arg(m), QRectF(132 + (m - 1) * 18, 1, 17, Line)).named(QStringLiteral("mod%1").arg(m));
    line.field(QStringLiteral("PostingReason"), QRectF(205, 1, 165, Line)).named(QStringLiteral("reason"));
    line.field(QStringLiteral("ChargeAmount"), QRectF(372, 1, 55, Line), Money2).named(QStringLiteral("charge")).align(Right);
    line.field(QStringLiteral("PaymentAmount"), QRectF(430, 1, 55, Line), Money2).named(QStringLiteral("payment")).align(Right);
    line.label({}, QRectF(495, 1, 45, Line)).named(QStringLiteral("apply"));
    // Adds to the running total while the line is being printed, so the total is complete only
    // after the last line. A line not marked to apply prints its payment but adds nothing.
    line.beforePrint = [this](BandPrint &p) {
        const Row &row = p.row();
        const bool apply = row.flag(QStringLiteral("Apply"));
        if (apply)
            paymentsApplied_ += row.money(QStringLiteral("PaymentAmount"));
        p.item(QStringLiteral("apply")).caption = applyText(row);
        // The apply flag is tested first: a line not marked is red even if it has a payment entry
        // number. A marked line is green when that number is not 0 and black when it is.
        const QColor colour = !apply ? Red : row.integer(QStringLiteral("Payment_EntryNumber")) != 0 ? Green : QColor(Qt::black);
        // The colour is set for each line, black included, so a line does not depend on the colour
        // given to the one before.
        for (report::Item &item : p.band.items)
            item.color = colour;
    };

    // Both keys are needed to tie an adjustment to its service line: it must agree with the line
    // in ID2100 and in ID2110, the same pair that lineKey combines.
    report::Level &adjustments = lines.child(
        QStringLiteral("adjustment"),
        report::linkedRows(data_.adjustments, lines.name,
                           {{QStringLiteral("ID2100"), QStringLiteral("ID2100")}, {QStringLiteral("ID2110"), QStringLiteral("ID2110")}}));
    // The reason, amount and apply columns repeat the positions of the service line's reason,
    // payment and apply columns, so they stand directly underneath. Move them together.
    Band &adjustment = adjustments.detail = Band(QStringLiteral("adjustment"), Line + 2);
    adjustment.label({}, QRectF(30, 1, 170, Line)).named(QStringLiteral("caption"));
    adjustment.field(QStringLiteral("PostingReason"), QRectF(205, 1, 165, Line)).named(QStringLiteral("reason"));
    adjustment.field(QStringLiteral("AdjustmentAmount"), QRectF(430, 1, 55, Line), Money2).named(QStringLiteral("amount")).align(Right);
    adjustment.label({}, QRectF(495, 1, 45, Line)).named(QStringLiteral("apply"));
    adjustment.beforePrint = [this](BandPrint &p) {
        const Row &row = p.row();
        const bool apply = row.flag(QStringLiteral("Apply"));
        if (apply)
            adjustmentsApplied_ += row.money(QStringLiteral("AdjustmentAmount"));
        p.item(QStringLiteral("caption")).caption = adjustmentCaption(row);
        p.item(QStringLiteral("apply")).caption = applyText(row);
        // An unapplied adjustment with reason "2" stays black, one with reason "45" turns red.
        // Green is not used here, since no entry number is looked at.
        const QColor colour = apply || patientShare(row.text(QStringLiteral("ReasonCode"))) ? QColor(Qt::black) : Red;
        for (report::Item &item : p.band.items)
            item.color = colour;
    };

    // The provider-level adjustments are not posted: each is listed under the totals, with its amount.
    const qsizetype providerLines = data_.providerAdjustments.size();
    // Two rows for the totals, one for each provider-level adjustment, and 10 of space: three
    // adjustments give (2 + 3) * 12 + 10 = 70. With none, the band is 34 high.
    Band &summary = r.summary = Band(QStringLiteral("summary"), qreal(2 + providerLines) * Line + 10);
    summary.rule(1);
    summary.label({}, QRectF(0, 5, 300, Line)).named(QStringLiteral("payments"));
    summary.label({}, QRectF(0, 5 + Line, 300, Line)).named(QStringLiteral("adjustments"));
    // These captions can be written now because their rows are already in data_, unlike the totals
    // above them. Row i starts at 5 + (2 + i) * 12, so the first is at 29, below the two totals.
    for (qsizetype i = 0; i < providerLines; ++i) {
        const Row &plb = data_.providerAdjustments.at(i);
        const QString reference = plb.text(QStringLiteral("ProviderAdjustmentID"));
        // The three values are filled in by one arg() call, so a percent sign inside a code or
        // reference is not taken for a placeholder. The reference brings its own leading blank,
        // which leaves no gap before the colon when it is empty.
        summary.label(QStringLiteral("Provider-level adjustment %1%2: %3 not posted")
                          .arg(plb.text(QStringLiteral("AdjustmentReasonCode")),
                               reference.isEmpty() ? QString() : QLatin1Char(' ') + reference,
                               plb.money(QStringLiteral("AdjustmentAmount")).format(2)),
                      QRectF(0, 5 + qreal(2 + i) * Line, 540, Line))
            .color = Red;
    }
    // The totals are put into the captions here and not while the report is being built, because
    // at that point no line or adjustment has been added up yet.
    summary.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("payments")).caption =
            QStringLiteral("Total Payments Applied: ") + report::formatValue(paymentsApplied_.toVariant(), QStringLiteral("0.00"));
        p.item(QStringLiteral("adjustments")).caption =
            QStringLiteral("Total Adjustments Applied: ") + report::formatValue(adjustmentsApplied_.toVariant(), QStringLiteral("0.00"));
    };

    addPageFooter(r);
    return r;
}
