/*
 * Lays out the remittance's reports from one snapshot of its working tables. Each layout call
 * resets the print state, reads the tables into data_, builds its report parts from that data and
 * runs them through a layout stamped with the given time. The order is fixed, since the parts take
 * their rows from data_. Heading and footer helpers give the reports common bands.
 */
#include "remittance/reports/RemittanceReports.h"

#include "platform/report/ReportLayout.h"
#include "remittance/reports/EraReportStore.h"

#include <QSet>

using report::Band;
using report::Row;

const QColor RemittanceReports::Red(Qt::red);
const QColor RemittanceReports::Green(0, 128, 0);

namespace {

constexpr qreal Line = 12;

// The heading row: the payment header with the payer's and the payee's city lines and the caption of
// the payee's ID ("NPI #:" for an NPI, else the qualifier, two blanks and a colon).
Row headingRow(const Row &header)
{
    // Works on a copy and adds columns to it, so the report fields can print the composed texts
    // like any column of the table.
    Row r = header;
    const auto cityLine = [&header](const QString &prefix) {
        return header.text(prefix + QStringLiteral("City")) + QLatin1Char(' ') + header.text(prefix + QStringLiteral("State"))
             + QLatin1Char(' ') + header.text(prefix + QStringLiteral("Zip"));
    };
    r.set(QStringLiteral("PayerCityLine"), cityLine(QStringLiteral("Payer")));
    r.set(QStringLiteral("PayeeCityLine"), cityLine(QStringLiteral("Payee")));
    const QString qualifier = header.text(QStringLiteral("PayeeIDQual"));
    r.set(QStringLiteral("PayeeIDCaption"),
          qualifier == QLatin1String("XX") ? QStringLiteral("NPI #:") : qualifier + QStringLiteral("  :"));
    return r;
}

}  // namespace

// Packs both IDs into one hash key, ID2100 in the upper 32 bits and ID2110 in the lower: 1 and 2
// give 4294967298. The cast to quint32 keeps a negative ID2110 from spreading its sign bits over
// the upper half.
qint64 RemittanceReports::lineKey(const Row &row)
{
    return (qint64(row.integer(QStringLiteral("ID2100"))) << 32) | quint32(row.integer(QStringLiteral("ID2110")));
}

void RemittanceReports::read(const EraClaimFilter &filter)
{
    EraReportStore store(work_);
    // Clearing everything matters most for the two hashes, which are filled by appending: without
    // it a second read would list the earlier rows again.
    data_ = {};
    data_.heading = headingRow(store.header());
    data_.claims = store.claims(filter);
    data_.lines = store.lines();
    // What is not posted: of a claim that can be posted, only its lines that can not.
    if (filter.canBePosted == false) {
        // The filter also lets through a claim that is itself postable but has a refused line. If
        // one of its three lines is refused, only that line stays. A claim not marked postable
        // keeps all its lines.
        QSet<int> postableClaims;
        for (const Row &claim : std::as_const(data_.claims))
            if (EraReportStore::postable(claim))
                postableClaims.insert(claim.integer(QStringLiteral("ID2100")));
        data_.lines.removeIf([&](const Row &line) {
            return postableClaims.contains(line.integer(QStringLiteral("ID2100"))) && !EraReportStore::refusedLine(line);
        });
    }
    data_.adjustments = store.lineAdjustments();
    data_.remarks = store.lineRemarks();
    data_.providerAdjustments = store.providerAdjustments();
    data_.adjustmentCodes = store.adjustmentCodes();
    data_.remarkCodes = store.remarkCodes();
    // Appending keeps the store's order, so the rows of one line stay sorted by RowNumber.
    for (const Row &a : std::as_const(data_.adjustments))
        data_.adjustmentsOfLine[lineKey(a)].append(a);
    for (const Row &r : std::as_const(data_.remarks))
        data_.remarksOfLine[lineKey(r)].append(r);
}

// Resets only the print state. The applied totals are cleared by the posting report's beforeReport
// hook.
void RemittanceReports::startReport()
{
    printed_ = false;
    printCounter_ = 1;
}

report::Document RemittanceReports::layoutEob(const EraClaimFilter &filter, const QDateTime &now)
{
    startReport();
    read(filter);
    const report::Layout layout(now);
    // With no claim to print, the provider-level part makes up the whole document, without the
    // code descriptions.
    if (data_.claims.isEmpty()) {
        const report::Report alone = providerPart(true);
        return layout.run(alone);
    }
    const report::Report claims = claimsPart();
    const report::Report provider = providerPart(false);
    const report::Report adjustments = descriptionsPart(true);
    const report::Report remarks = descriptionsPart(false);
    // The parts are passed by address in the order they are to appear, so the local reports must
    // stay alive until run returns.
    return layout.run({&claims, &provider, &adjustments, &remarks});
}

report::Document RemittanceReports::layoutLegend(const QDateTime &now)
{
    startReport();
    read(EraClaimFilter::all());
    const report::Report adjustments = descriptionsPart(true);
    const report::Report remarks = descriptionsPart(false);
    return report::Layout(now).run({&adjustments, &remarks});
}

report::Document RemittanceReports::layoutPosting(const EraClaimFilter &filter, const QDateTime &now, const QDate &postingDate)
{
    startReport();
    read(filter);
    // Has to come after read(), which replaces the whole heading row, and before postingReport(),
    // which checks this date to decide whether to print it.
    data_.heading.set(QStringLiteral("PostingDate"), postingDate);
    return report::Layout(now).run(postingReport());
}

// Places three columns side by side from `top` down. The fields take their values from the row
// named "heading", so the report must register one under that name in fixedRows.
void RemittanceReports::addHeading(Band &band, qreal top, const QString &dateCaption)
{
    const QString h = QStringLiteral("heading");
    qreal y = top;
    for (const char *column : {"PayerName", "PayerAddress1", "PayerCityLine", "PayerID", "PayerSecondID"}) {
        band.field(QLatin1String(column), QRectF(0, y, 185, Line)).from(h);
        y += Line;
    }
    y = top;
    for (const char *column : {"PayeeName", "PayeeAddress1", "PayeeCityLine"}) {
        band.field(QLatin1String(column), QRectF(190, y, 195, Line)).from(h);
        y += Line;
    }
    // After the loop y is on the fourth row, top + 36, so the payee's ID follows the city line.
    // The caption and the number are separate fields because the caption varies with the
    // qualifier.
    band.field(QStringLiteral("PayeeIDCaption"), QRectF(190, y, 40, Line)).from(h);
    band.field(QStringLiteral("PayeeID"), QRectF(232, y, 153, Line)).from(h);
    band.label(QStringLiteral("Check Amount:"), QRectF(390, top, 75, Line));
    band.field(QStringLiteral("PaymentAmount"), QRectF(465, top, 75, Line), QStringLiteral("0.00")).from(h).align(Qt::AlignRight | Qt::AlignTop);
    band.label(dateCaption, QRectF(390, top + Line, 75, Line));
    band.field(QStringLiteral("PaymentDate"), QRectF(465, top + Line, 75, Line), QStringLiteral("mm/dd/yyyy")).from(h)
        .align(Qt::AlignRight | Qt::AlignTop);
    band.label(QStringLiteral("Check/EFT #:"), QRectF(390, top + 2 * Line, 75, Line));
    band.field(QStringLiteral("CheckEFTNumber"), QRectF(465, top + 2 * Line, 75, Line)).from(h).align(Qt::AlignRight | Qt::AlignTop);
}

void RemittanceReports::addPageFooter(report::Report &r)
{
    r.pageFooter = Band(QStringLiteral("pageFooter"), 16);
    r.pageFooter.system(report::SystemValue::DateTime, QStringLiteral("Date/Time Created: "), QRectF(0, 3, 250, Line));
    r.pageFooter.system(report::SystemValue::PageNumber, QStringLiteral("Page: "), QRectF(390, 3, 150, Line))
        .align(Qt::AlignRight | Qt::AlignTop);
}
