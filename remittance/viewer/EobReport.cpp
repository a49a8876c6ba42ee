/*
 * Describes the EOB report as bands of positioned fields and has report::Layout turn them into a
 * document. Each builder returns a Report whose fields name columns of the supplied rows; payer
 * and payee data travel as a fixed row called "heading", which headingRow completes and
 * addHeading's fields read. With claims, four reports go through one layout run; without, the
 * provider-level report runs alone and carries the heading itself. Positions share a width of 540,
 * so moving a column means adjusting its captions and totals too.
 */
#include "remittance/viewer/EobReport.h"

#include "platform/report/ReportLayout.h"

using report::Band;
using report::Report;
using report::Row;

namespace eobreport {

namespace {

const QString Title = QStringLiteral("Tessaline EOB");
// Height of one text line; lower lines and most band heights are worked out from it.
constexpr qreal Line = 12;

// The heading row: the payment header with its city lines and the payee's ID caption.
Row headingRow(const Row &header)
{
    Row r = header;
    // Joins the parts with single blanks and does not drop empty ones: with state and zip missing,
    // the city is followed by two blanks.
    const auto cityLine = [&](const char *city, const char *state, const char *zip) {
        return header.text(QLatin1String(city)) + QLatin1Char(' ') + header.text(QLatin1String(state)) + QLatin1Char(' ')
             + header.text(QLatin1String(zip));
    };
    r.set(QStringLiteral("PayerCityLine"), cityLine("PayerCity", "PayerState", "PayerZip"));
    r.set(QStringLiteral("PayeeCityLine"), cityLine("PayeeCity", "PayeeState", "PayeeZip"));
    const QString qualifier = header.text(QStringLiteral("PayeeIDQual"));
    // XX is the X12 qualifier for a National Provider Identifier. Another qualifier is shown
    // itself, so "FI" gives "FI  :".
    r.set(QStringLiteral("PayeeIDCaption"), qualifier == QLatin1String("XX") ? QStringLiteral("NPI #:") : qualifier + QStringLiteral("  :"));
    return r;
}

// The payer and payee block, at `top` of the band.
void addHeading(Band &band, qreal top)
{
    const QString h = QStringLiteral("heading");
    // The five payer lines are the tallest column, 60 in all. From top 18 they end at 78 in the
    // title band of 80, from top 0 at 60 in the page header of 68, so a sixth line would need
    // taller bands.
    const char *const payer[] = {"PayerName", "PayerAddress1", "PayerCityLine", "PayerID", "PayerSecondID"};
    const char *const payee[] = {"PayeeName", "PayeeAddress1", "PayeeCityLine"};
    qreal y = top;
    for (const char *column : payer) {
        band.field(QLatin1String(column), QRectF(0, y, 190, Line)).from(h);
        y += Line;
    }
    // Back to the top, so that the payee starts level with the payer.
    y = top;
    for (const char *column : payee) {
        band.field(QLatin1String(column), QRectF(195, y, 190, Line)).from(h);
        y += Line;
    }
    // After three payee lines `y` is top + 36, which puts the ID on the fourth line; the caption
    // ends at 240, where the ID begins.
    band.field(QStringLiteral("PayeeIDCaption"), QRectF(195, y, 45, Line)).from(h);
    band.field(QStringLiteral("PayeeID"), QRectF(240, y, 145, Line)).from(h);
    band.label(QStringLiteral("Check Amount:"), QRectF(390, top, 75, Line));
    band.field(QStringLiteral("PaymentAmount"), QRectF(465, top, 75, Line), QStringLiteral("0.00")).from(h).align(Qt::AlignRight);
    band.label(QStringLiteral("Payment Date:"), QRectF(390, top + Line, 75, Line));
    band.field(QStringLiteral("PaymentDate"), QRectF(465, top + Line, 75, Line), QStringLiteral("mm/dd/yyyy")).from(h).align(Qt::AlignRight);
    band.label(QStringLiteral("Check/EFT #:"), QRectF(390, top + 2 * Line, 75, Line));
    band.field(QStringLiteral("CheckEFTNumber"), QRectF(465, top + 2 * Line, 75, Line)).from(h).align(Qt::AlignRight);
}

void addPageFooter(Report &r)
{
    r.pageFooter = Band(QStringLiteral("pageFooter"), 14);
    r.pageFooter.system(report::SystemValue::DateTime, QStringLiteral("Date/Time Created: "), QRectF(0, 0, 250, Line));
    r.pageFooter.system(report::SystemValue::PageNumber, QStringLiteral("Page: "), QRectF(440, 0, 100, Line)).align(Qt::AlignRight);
}

Report claimsReport(const EobReportRows &rows)
{
    Report r;
    r.name = QStringLiteral("QuickRep3");
    r.title = Title;
    // The key must match the name addHeading passes to from(), since these fields do not belong to
    // the claim rows.
    r.fixedRows.insert(QStringLiteral("heading"), headingRow(rows.header));
    r.titleBand = Band(QStringLiteral("title"), 6 * Line + 8);
    r.titleBand.label(Title, QRectF(340, 0, 200, 14)).bold().align(Qt::AlignRight);
    addHeading(r.titleBand, 18);
    r.columnHeader = Band(QStringLiteral("columnHeader"), 16);
    // Placed by hand over the service line's fields: MODS at 160 stands where the first modifier
    // starts. The adjustment text at 360 has no caption.
    const std::pair<const char *, qreal> captions[] = {
        {"Service Dates", 0}, {"MODS", 160}, {"BILLED", 250}, {"ALLOWED", 305}, {"PAYMENT", 490}};
    for (const auto &[caption, x] : captions)
        r.columnHeader.label(QLatin1String(caption), QRectF(x, 2, 60, Line)).bold();

    report::Level &claims = r.master;
    claims.name = QStringLiteral("claims");
    claims.rows = report::allRows(rows.claims);
    claims.detail = Band(QStringLiteral("claimHeader"), 2 * Line + 6);
    Band &head = claims.detail;
    head.rule(1);
    head.field(QStringLiteral("PatientCaption"), QRectF(0, 4, 170, Line)).bold();
    head.field(QStringLiteral("PatientID"), QRectF(175, 4, 120, Line)).caption = QStringLiteral("Policy ID ");
    head.field(QStringLiteral("PatientControl"), QRectF(300, 4, 120, Line)).caption = QStringLiteral("ACCNT ");
    head.field(QStringLiteral("PayerClaimControl"), QRectF(425, 4, 115, Line)).caption = QStringLiteral("ICN ");
    head.label(QStringLiteral("Provider:"), QRectF(0, 4 + Line, 45, Line));
    head.field(QStringLiteral("ProviderID"), QRectF(45, 4 + Line, 80, Line));
    head.field(QStringLiteral("ProviderLastName"), QRectF(130, 4 + Line, 160, Line));

    // The function below stays in the returned Report after this one has ended, so it captures the
    // hash by value; a reference to this local would dangle.
    const QHash<int, QList<Row>> lines = rows.lines;
    report::Level &line = claims.child(QStringLiteral("lines"), [lines](const report::CurrentRows &current) {
        // Finds the lines by the ID2100 of the claim being printed, under the name given to the
        // master level above. A claim without an entry gets an empty list.
        return lines.value(current.row(QStringLiteral("claims")).integer(QStringLiteral("ID2100")));
    });
    line.detail = Band(QStringLiteral("serviceLine"), 34);
    Band &l = line.detail;
    // The start date goes without its year, which the end date beside it shows: 03/05 and
    // 03/07/2026.
    l.field(QStringLiteral("DateFrom"), QRectF(0, 2, 35, Line), QStringLiteral("mm/dd"));
    l.field(QStringLiteral("DateTo"), QRectF(36, 2, 60, Line), QStringLiteral("mm/dd/yyyy"));
    l.field(QStringLiteral("ProcedureCode"), QRectF(100, 2, 55, Line));
    // Mod1 to Mod4 start at 160, 180, 200 and 220; the last ends at 238, just short of the charge
    // at 240.
    for (int m = 0; m < 4; ++m)
        l.field(QStringLiteral("Mod%1").arg(m + 1), QRectF(160 + m * 20, 2, 18, Line));
    l.field(QStringLiteral("ChargeAmount"), QRectF(240, 2, 55, Line), QStringLiteral("#.00")).align(Qt::AlignRight);
    l.field(QStringLiteral("AllowedAmount"), QRectF(300, 2, 55, Line), QStringLiteral("#.00")).align(Qt::AlignRight);
    l.field(QStringLiteral("AdjustmentText"), QRectF(360, 2, 125, Line));
    l.field(QStringLiteral("PaymentAmount"), QRectF(485, 2, 55, Line), QStringLiteral("#.00")).align(Qt::AlignRight);
    // The caption and the remark text are named so that beforePrint can find them.
    l.label(QStringLiteral("Remarks"), QRectF(100, 2 + Line + 4, 55, Line)).named(QStringLiteral("RemarksCaption"));
    l.field(QStringLiteral("RemarkText"), QRectF(160, 2 + Line + 4, 380, Line)).named(QStringLiteral("RemarkText"));
    // Without a remark the band shrinks from 34 to 16, enough for the first line, which ends at
    // 14. The remark items start at 18, beyond the shortened band, and so must be hidden as well.
    l.beforePrint = [](report::BandPrint &p) {
        if (!p.row().text(QStringLiteral("RemarkText")).isEmpty())
            return;
        p.band.height = 16;
        p.item(QStringLiteral("RemarksCaption")).visible = false;
        p.item(QStringLiteral("RemarkText")).visible = false;
    };

    QFont bold;
    bold.setBold(true);
    bold.setPointSizeF(10);
    claims.footer = Band(QStringLiteral("claimFooter"), 2 * Line + 4, bold);
    Band &f = claims.footer;
    f.label(QStringLiteral("Totals"), QRectF(0, 2, 50, Line));
    f.field(QStringLiteral("PatientResponsibility"), QRectF(60, 2, 120, Line), QStringLiteral("#.00")).caption = QStringLiteral("PT RESP ");
    // The totals use the same left edges and widths as the service line's amounts (240, 300 and
    // 485), so each stands under its column.
    f.field(QStringLiteral("TotalChargeAmount"), QRectF(240, 2, 55, Line), QStringLiteral("#.00")).align(Qt::AlignRight);
    f.field(QStringLiteral("AllowedTotal"), QRectF(300, 2, 55, Line), QStringLiteral("#.00")).align(Qt::AlignRight);
    f.field(QStringLiteral("TotalPaymentAmount"), QRectF(485, 2, 55, Line), QStringLiteral("#.00")).align(Qt::AlignRight);
    // Registered as "Forwarded", not under its column name, and beforePrint has to use that name.
    report::Item &forwarded = f.field(QStringLiteral("CrossOverCarrierName"), QRectF(0, 2 + Line, 300, Line));
    forwarded.named(QStringLiteral("Forwarded")).caption = QStringLiteral("Forwarded to ");
    // Without a crossover carrier the second line, which starts at 14, is hidden and the band
    // drops from 28 to 16.
    f.beforePrint = [](report::BandPrint &p) {
        if (p.row().text(QStringLiteral("CrossOverCarrierName")).isEmpty()) {
            p.item(QStringLiteral("Forwarded")).visible = false;
            p.band.height = Line + 4;
        }
    };
    addPageFooter(r);
    return r;
}

// The provider-level adjustments; with `alone` under the heading, printed even without rows.
Report providerReport(const EobReportRows &rows, bool alone)
{
    Report r;
    r.name = QStringLiteral("QuickRep7");
    r.title = Title;
    r.printIfEmpty = alone;
    r.fixedRows.insert(QStringLiteral("heading"), headingRow(rows.header));
    // When this report follows the claims, their title band has already printed the heading; only
    // the lone report needs its own.
    if (alone) {
        r.pageHeader = Band(QStringLiteral("pageHeader"), 5 * Line + 8);
        addHeading(r.pageHeader, 0);
    }
    r.titleBand = Band(QStringLiteral("providerTitle"), 40);
    r.titleBand.rule(1);
    r.titleBand.label(QStringLiteral("EOB level Payments/Adjustments"), QRectF(0, 4, 300, 16)).bold().size(12);
    // All five captions are one text spaced with blanks, so they do not follow the fields below;
    // moving a field means respacing this text by hand.
    r.titleBand.label(QStringLiteral("Reference ID      Fiscal Period       Adjustment Reason Code         Provider Adjustment ID       Adjustment Amount"),
                      QRectF(0, 24, 540, Line))
        .bold();
    r.master.name = QStringLiteral("plb");
    r.master.rows = report::allRows(rows.providerAdjustments);
    QFont ten;
    ten.setPointSizeF(10);
    r.master.detail = Band(QStringLiteral("providerAdjustment"), 14, ten);
    Band &d = r.master.detail;
    d.field(QStringLiteral("ReferenceID"), QRectF(0, 1, 90, Line));
    d.field(QStringLiteral("FiscalPeriod"), QRectF(95, 1, 80, Line), QStringLiteral("mm/dd/yyyy"));
    d.field(QStringLiteral("AdjustmentReasonCode"), QRectF(190, 1, 120, Line));
    d.field(QStringLiteral("ProviderAdjustmentID"), QRectF(320, 1, 130, Line));
    d.field(QStringLiteral("AdjustmentAmount"), QRectF(460, 1, 80, Line), QStringLiteral("0.00")).align(Qt::AlignRight);
    addPageFooter(r);
    return r;
}

// Builds either list of code descriptions; `adjustments` chooses between group and reason code, as
// in "CO-45", and a single remark code. Both forms end at 64, so the description starts at 70 in
// either. `name` serves the report and its master level alike.
Report descriptions(const QString &name, const QString &title, const QList<Row> &rows, bool adjustments)
{
    Report r;
    r.name = name;
    r.title = Title;
    r.titleBand = Band(QStringLiteral("descriptionsTitle"), 18);
    r.titleBand.label(title, QRectF(0, 2, 300, 14)).bold();
    r.master.name = name;
    r.master.rows = report::allRows(rows);
    r.master.detail = Band(QStringLiteral("description"), 14);
    Band &d = r.master.detail;
    if (adjustments) {
        d.field(QStringLiteral("GroupCode"), QRectF(0, 1, 18, Line));
        d.label(QStringLiteral("-"), QRectF(18, 1, 6, Line));
        d.field(QStringLiteral("ReasonCode"), QRectF(24, 1, 40, Line));
    } else {
        d.field(QStringLiteral("RemarkCode"), QRectF(0, 1, 64, Line));
    }
    // A description has no set length, so it is a memo allowed to stretch beyond the single line
    // given here.
    d.memo(QStringLiteral("Description"), QRectF(70, 1, 470, Line)).stretch = true;
    addPageFooter(r);
    return r;
}

}  // namespace

report::Document layoutEob(const EobReportRows &rows, const QDateTime &now)
{
    const report::Layout layout(now);
    // Tests the claims handed in, so a filter that leaves none has the same effect as a remittance
    // without any.
    if (rows.claims.isEmpty()) {
        const Report alone = providerReport(rows, true);
        return layout.run(alone);
    }
    const Report claims = claimsReport(rows);
    const Report provider = providerReport(rows, false);
    const Report adjustments = descriptions(QStringLiteral("QuickRep4"), QStringLiteral("Adjustment Descriptions"), rows.adjustmentCodes, true);
    const Report remarks = descriptions(QStringLiteral("QuickRep5"), QStringLiteral("Remark Code Descriptions"), rows.remarkCodes, false);
    // The list sets the order of the parts. It holds pointers, so the four reports must stay alive
    // until run returns.
    return layout.run({&claims, &provider, &adjustments, &remarks});
}

report::Document layoutLegend(const EobReportRows &rows, const QDateTime &now)
{
    // Reads only the two code lists, so the header and claims may be empty. Names and titles
    // repeat those in layoutEob and should be changed together.
    const Report adjustments = descriptions(QStringLiteral("QuickRep4"), QStringLiteral("Adjustment Descriptions"), rows.adjustmentCodes, true);
    const Report remarks = descriptions(QStringLiteral("QuickRep5"), QStringLiteral("Remark Code Descriptions"), rows.remarkCodes, false);
    return report::Layout(now).run({&adjustments, &remarks});
}

}  // namespace eobreport
