// The EOB report's parts: the claims with their service lines (QuickRep3), the provider-level
// adjustments (QuickRep7) and the descriptions of the adjustment (QuickRep4) and remark (QuickRep5)
// codes.
#include "platform/report/DisplayMask.h"
#include "remittance/reports/RemittanceReports.h"

using report::Band;
using report::BandPrint;
using report::Row;

namespace {

const QString Title = QStringLiteral("Tessaline EOB");
const QString Heading = QStringLiteral("heading");
const QString PaymentDate = QStringLiteral("Payment Date:");
const QString Money2 = QStringLiteral("#.00");
// Height of one text row and the unit for second-row offsets such as 4 + Line. Band heights
// written as plain numbers, such as 34 and 16 for the service line, do not follow it and must be
// changed with it.
constexpr qreal Line = 12;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

// "DENIED " before the patient's name of a denied claim, "REVERSAL " before that of a reversal.
QString patientCaption(const Row &claim)
{
    // The status is trimmed, then compared as text, so " 22 " gives "REVERSAL SMITH, ANN" while
    // "1" or an empty status gives just "SMITH, ANN".
    const QString status = claim.text(QStringLiteral("ClaimStatus")).trimmed();
    const QString prefix = status == QLatin1String("4")    ? QStringLiteral("DENIED ")
                         : status == QLatin1String("22") ? QStringLiteral("REVERSAL ")
                                                         : QString();
    return prefix + claim.text(QStringLiteral("PatientLastName")) + QStringLiteral(", ") + claim.text(QStringLiteral("PatientFirstName"));
}

QFont pointSize(qreal size, bool bold = false)
{
    QFont font;
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

}  // namespace

// Builds two nested levels: each claim prints a header, its service lines and a totals footer. The
// callbacks run later, while the report is being printed, and capture this, so the
// RemittanceReports object must outlive the returned report. They share claimAllowed_: the header
// clears it, each line adds to it and the footer prints it.
report::Report RemittanceReports::claimsPart()
{
    report::Report r;
    r.name = QStringLiteral("QuickRep3");
    r.title = Title;
    r.fixedRows.insert(Heading, data_.heading);
    // The first finish is the preview's own rendering, the next a print from it; a saved PDF file is
    // not a print.
    r.afterPrint = [this](report::Output output) {
        if (output == report::Output::Pdf)
            return;
        if (++printCounter_ >= 3)
            printed_ = true;
    };

    // The height is 18 + 60 + 6 = 84: the heading block starts at 18, just under the 16-high
    // title.
    r.titleBand = Band(QStringLiteral("title"), 18 + 5 * Line + 6);
    r.titleBand.label(Title, QRectF(340, 0, 200, 16)).bold().size(12).align(Right);
    addHeading(r.titleBand, 18, PaymentDate);

    r.columnHeader = Band(QStringLiteral("columnHeader"), 16);
    const std::pair<const char *, qreal> captions[] = {
        {"Service Dates", 0}, {"MODS", 147}, {"BILLED", 230}, {"ALLOWED", 272}, {"PAYMENT", 497}};
    for (const auto &[caption, x] : captions)
        r.columnHeader.label(QLatin1String(caption), QRectF(x, 2, 60, Line)).bold();

    report::Level &claims = r.master;
    claims.name = QStringLiteral("claim");
    claims.rows = report::allRows(data_.claims);
    // The reference is bound to the band stored in the level, so the calls below change the report
    // itself; a plain Band variable would be a copy and its items would be lost.
    Band &head = claims.detail = Band(QStringLiteral("claimHeader"), 2 * Line + 8);
    head.rule(1);
    // The label starts empty and is named so that beforePrint can find it and fill it in for each
    // claim.
    head.label({}, QRectF(0, 4, 170, Line)).named(QStringLiteral("patient")).bold();
    head.field(QStringLiteral("PatientID"), QRectF(175, 4, 120, Line)).caption = QStringLiteral("Policy ID ");
    head.field(QStringLiteral("PatientControl"), QRectF(300, 4, 125, Line)).caption = QStringLiteral("ACCNT ");
    head.field(QStringLiteral("PayerClaimControl"), QRectF(430, 4, 110, Line)).caption = QStringLiteral("ICN ");
    head.label(QStringLiteral("Provider:"), QRectF(0, 4 + Line, 45, Line));
    head.field(QStringLiteral("ProviderID"), QRectF(45, 4 + Line, 85, Line));
    head.field(QStringLiteral("ProviderLastName"), QRectF(135, 4 + Line, 160, Line));
    head.beforePrint = [this](BandPrint &p) {
        // Cleared here because the header comes before the claim's lines; without this the allowed
        // total would carry over from the claim before.
        claimAllowed_ = {};
        p.item(QStringLiteral("patient")).caption = patientCaption(p.row());
    };

    // Ties each line to the claim with the same ID2100. The link refers to the parent level by
    // name, so claims.name has to be set before this call.
    report::Level &lines = claims.child(QStringLiteral("line"), report::linkedRows(data_.lines, claims.name,
                                                                                   {{QStringLiteral("ID2100"), QStringLiteral("ID2100")}}));
    Band &line = lines.detail = Band(QStringLiteral("serviceLine"), 34);
    // The start date leaves out the year, which the end date beside it shows, as in "03/04
    // 03/05/2024".
    line.field(QStringLiteral("DateFrom"), QRectF(0, 2, 32, Line), QStringLiteral("mm/dd"));
    line.field(QStringLiteral("DateTo"), QRectF(34, 2, 58, Line), QStringLiteral("mm/dd/yyyy"));
    line.field(QStringLiteral("ProcedureCode"), QRectF(95, 2, 50, Line));
    // Mod1 to Mod4 sit 17 apart at 147, 164, 181 and 198; the last ends at 214, just short of the
    // charge column at 215.
    for (int m = 1; m <= 4; ++m)
        line.field(QStringLiteral("Mod%1").arg(m), QRectF(147 + (m - 1) * 17, 2, 16, Line));
    line.field(QStringLiteral("ChargeAmount"), QRectF(215, 2, 50, Line), Money2).align(Right);
    line.field(QStringLiteral("AllowedAmount"), QRectF(268, 2, 50, Line), Money2).align(Right);
    // A line may carry several adjustments: their text is smaller to fit between the amounts.
    line.label({}, QRectF(325, 3, 155, Line)).named(QStringLiteral("adjustments")).size(7);
    line.field(QStringLiteral("PaymentAmount"), QRectF(485, 2, 55, Line), Money2).align(Right);
    line.label(QStringLiteral("Remarks"), QRectF(100, 4 + Line, 55, Line)).named(QStringLiteral("remarksCaption"));
    line.label({}, QRectF(160, 4 + Line, 380, Line)).named(QStringLiteral("remarks"));
    line.beforePrint = [this](BandPrint &p) {
        const Row &row = p.row();
        // Added as each line prints, so the footer's total covers the lines printed since the
        // claim's header.
        claimAllowed_ += row.money(QStringLiteral("AllowedAmount"));
        QStringList adjustments, remarks;
        // Each adjustment becomes group, reason and amount, and several are joined with a bar, as
        // in "CO-45 12.50|PR-1 20.00".
        for (const Row &a : data_.adjustmentsOfLine.value(lineKey(row)))
            adjustments << a.text(QStringLiteral("GroupCode")) + QLatin1Char('-') + a.text(QStringLiteral("ReasonCode")) + QLatin1Char(' ')
                               + report::formatValue(a.value(QStringLiteral("AdjustmentAmount")), Money2);
        for (const Row &l : data_.remarksOfLine.value(lineKey(row)))
            remarks << l.text(QStringLiteral("RemarkCode"));
        p.item(QStringLiteral("adjustments")).caption = adjustments.join(QLatin1Char('|'));
        const QString remarkText = remarks.join(QLatin1Char('|'));
        p.item(QStringLiteral("remarks")).caption = remarkText;
        // Without remarks the second row, which starts at 4 + 12 = 16, is hidden and the band is
        // cut from 34 to 16 to close the gap. Nothing here sets these values back, so the code
        // depends on p holding this print's own copy of the band.
        if (remarkText.isEmpty()) {
            p.band.height = 16;
            p.item(QStringLiteral("remarksCaption")).visible = false;
            p.item(QStringLiteral("remarks")).visible = false;
        }
    };

    Band &foot = claims.footer = Band(QStringLiteral("claimFooter"), 2 * Line + 6, pointSize(10, true));
    // The footer's items are Line + 1 high to make room for its larger 10-point type.
    foot.label(QStringLiteral("Totals"), QRectF(0, 2, 50, Line + 1));
    foot.field(QStringLiteral("PatientResponsibility"), QRectF(50, 2, 135, Line + 1), Money2).caption = QStringLiteral("PT RESP ");
    // Charge and payment totals are read from the claim's own row, while the allowed total is
    // summed from the lines, so only the latter follows what the lines show.
    foot.field(QStringLiteral("TotalChargeAmount"), QRectF(190, 2, 75, Line + 1), Money2).align(Right);
    foot.label({}, QRectF(268, 2, 50, Line + 1)).named(QStringLiteral("allowedTotal")).align(Right);
    foot.field(QStringLiteral("TotalPaymentAmount"), QRectF(465, 2, 75, Line + 1), Money2).align(Right);
    foot.field(QStringLiteral("CrossOverCarrierName"), QRectF(0, 4 + Line, 400, Line + 1)).named(QStringLiteral("forwarded")).caption =
        QStringLiteral("Forwarded to ");
    foot.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("allowedTotal")).caption = report::formatValue(claimAllowed_.toVariant(), Money2);
        // A claim not forwarded to another carrier drops the second row, and the band shrinks from
        // 30 to 18.
        if (p.row().text(QStringLiteral("CrossOverCarrierName")).isEmpty()) {
            p.item(QStringLiteral("forwarded")).visible = false;
            p.band.height = Line + 6;
        }
    };

    addPageFooter(r);
    return r;
}

report::Report RemittanceReports::providerPart(bool alone)
{
    report::Report r;
    r.name = QStringLiteral("QuickRep7");
    r.title = Title;
    r.fixedRows.insert(Heading, data_.heading);
    // Within the whole EOB the part prints only when the remittance has provider-level adjustments;
    // alone (no claim to print) it prints its heading in any case, under the payer and payee block.
    r.printIfEmpty = alone;
    if (alone) {
        r.pageHeader = Band(QStringLiteral("pageHeader"), 5 * Line + 8);
        addHeading(r.pageHeader, 0, PaymentDate);
    }
    r.titleBand = Band(QStringLiteral("providerTitle"), 42);
    r.titleBand.rule(1);
    r.titleBand.label(QStringLiteral("EOB level Payments/Adjustments"), QRectF(0, 5, 300, 16)).bold().size(12);
    // The captions are one string spaced by hand, not tied to the fields' positions, so moving a
    // column below means respacing this text as well.
    r.titleBand.label(QStringLiteral("Reference ID      Fiscal Period       Adjustment Reason Code         "
                                     "Provider Adjustment ID       Adjustment Amount"),
                      QRectF(0, 26, 540, Line))
        .bold();

    r.master.name = QStringLiteral("plb");
    r.master.rows = report::allRows(data_.providerAdjustments);
    Band &d = r.master.detail = Band(QStringLiteral("providerAdjustment"), 15, pointSize(10));
    d.field(QStringLiteral("ReferenceID"), QRectF(0, 1, 95, Line + 1));
    d.field(QStringLiteral("FiscalPeriod"), QRectF(98, 1, 80, Line + 1), QStringLiteral("mm/dd/yyyy"));
    d.field(QStringLiteral("AdjustmentReasonCode"), QRectF(190, 1, 120, Line + 1));
    d.field(QStringLiteral("ProviderAdjustmentID"), QRectF(320, 1, 130, Line + 1));
    d.field(QStringLiteral("AdjustmentAmount"), QRectF(455, 1, 85, Line + 1), Money2).align(Right);
    addPageFooter(r);
    return r;
}

// Builds either code list with one layout; the flag picks the name, title, rows and code columns
// together, so a change to one choice must be matched in the others.
report::Report RemittanceReports::descriptionsPart(bool adjustments)
{
    report::Report r;
    r.name = adjustments ? QStringLiteral("QuickRep4") : QStringLiteral("QuickRep5");
    r.title = Title;
    r.titleBand = Band(QStringLiteral("descriptionsTitle"), 20);
    r.titleBand.label(adjustments ? QStringLiteral("Adjustment Descriptions") : QStringLiteral("Remark Code Descriptions"),
                      QRectF(0, 2, 300, 15))
        .bold()
        .size(11);
    r.master.name = adjustments ? QStringLiteral("adjustmentCode") : QStringLiteral("remarkCode");
    r.master.rows = report::allRows(adjustments ? data_.adjustmentCodes : data_.remarkCodes);
    Band &d = r.master.detail = Band(QStringLiteral("description"), 15);
    if (adjustments) {
        // Group, dash and reason take 16 + 6 + 45 = 67, the same width as the single remark code,
        // so the description starts at 70 in both lists.
        d.field(QStringLiteral("GroupCode"), QRectF(0, 1, 16, Line));
        d.label(QStringLiteral("-"), QRectF(16, 1, 6, Line));
        d.field(QStringLiteral("ReasonCode"), QRectF(22, 1, 45, Line));
    } else {
        d.field(QStringLiteral("RemarkCode"), QRectF(0, 1, 67, Line));
    }
    // The text ends at 70 + 470 = 540, the same right edge as the amounts in the claim and
    // provider parts.
    d.memo(QStringLiteral("Description"), QRectF(70, 1, 470, Line));
    addPageFooter(r);
    return r;
}
