/*
 * Builds the printed history of one claim as three nested levels: claims, their reports, and the
 * reports' messages. The rows are first read from the tracker store into three flat lists; every
 * row carries its claim key, and the layout nests them again by matching key columns. The column
 * names set on the rows must therefore be the same as those named in the bands and the links.
 */
#include "reports/tracker/ClaimTraceReport.h"

#include "platform/report/ReportLayout.h"
#include "reports/tracker/TrackerStore.h"

using report::Band;
using report::mm;
using report::Row;

namespace tracker {

namespace {

const QString Arial = QStringLiteral("Arial");
const QString DateMask = QStringLiteral("mm/dd/yyyy");
// The level names are also link targets: reports are linked to the claim level and messages to the
// report level by these names.
const QString ClaimLevel = QStringLiteral("claim");
const QString ReportLevel = QStringLiteral("report");
const QString MessageLevel = QStringLiteral("message");

// Position and width are given in millimetres, while the height follows from the font size: 12
// points give 18.
QRectF at(qreal left, qreal top, qreal width, qreal points)
{
    // A line of text is about 1.5 times its point size tall.
    return QRectF(mm(left), mm(top), mm(width), points * 1.5);
}

// Sets the columns that keyColumns() links by, so rows of all three levels have to start from
// here.
Row keyRow(const ClaimKey &key)
{
    Row row;
    row.set(QStringLiteral("ChartNumber"), key.chart)
        .set(QStringLiteral("ClaimNumber"), key.claim)
        .set(QStringLiteral("FileControlNumber"), key.fileControl);
    return row;
}

struct TraceRows {
    QList<Row> claims, reports, messages;
};

// Each claim asks for its own reports and each report for its own messages, so children are
// appended in the order of their parents.
TraceRows readRows(TrackerStore &store, const QString &chart, int claim)
{
    TraceRows rows;
    for (const ClaimRow &c : store.claimHistory(chart, claim)) {
        Row row = keyRow(c.key);
        row.set(QStringLiteral("DateOf837"), c.dateOf837).set(QStringLiteral("DateOf997"), c.dateOf997);
        rows.claims.append(row);
        for (const ReportRow &r : store.reports(c.key)) {
            Row report = keyRow(r.key);
            report.set(QStringLiteral("DateofReport"), r.dateOfReport)
                .set(QStringLiteral("ReportFileName"), r.reportFileName)
                .set(QStringLiteral("Rejected"), r.rejected);
            rows.reports.append(report);
            for (const MessageRow &m : store.messages(r.key, r.reportFileName)) {
                Row message = keyRow(m.key);
                message.set(QStringLiteral("ReportFileName"), m.reportFileName)
                    .set(QStringLiteral("MessageSource"), m.source)
                    .set(QStringLiteral("MessageText"), m.text);
                rows.messages.append(message);
            }
        }
    }
    return rows;
}

// Parent and child rows use the same column names, so both halves of each pair are equal.
QList<std::pair<QString, QString>> keyColumns()
{
    QList<std::pair<QString, QString>> keys;
    for (const char *column : {"ChartNumber", "ClaimNumber", "FileControlNumber"})
        keys.append({QString::fromLatin1(column), QString::fromLatin1(column)});
    return keys;
}

// The patient's labels are fixed text, the same on each claim band, while the fields are filled
// from the claim rows. The headings of the report columns stand at the foot, so that the report
// lines print beneath them: top 42.3 plus 15 points (about 5.3 mm) ends at 47.6, inside the band's
// 48.9.
Band claimBand(const ClaimPatient &patient)
{
    Band band(QStringLiteral("claim"), mm(48.9), QFont(Arial, 12));
    const auto heading = [&](const QString &text, qreal left, qreal top, qreal width) {
        band.label(text, at(left, top, width, 14)).size(14).bold();
    };
    heading(QStringLiteral("Patient"), 4.2, 2.1, 60);
    band.label(ClaimTraceReport::patientName(patient), at(6.3, 8.5, 64, 12)).named(QStringLiteral("QRLabel11"));
    band.label(ClaimTraceReport::dateOfBirthCaption(patient), at(72.0, 6.3, 62, 12)).named(QStringLiteral("QRLabel12"));
    // Smaller than the other values, so that the whole date stays on the band.
    band.label(ClaimTraceReport::firstDateOfServiceCaption(patient), at(135.5, 6.3, 55, 12))
        .named(QStringLiteral("QRLabel13"))
        .size(10);
    heading(QStringLiteral("Claim Number"), 4.2, 14.8, 70);
    band.field(QStringLiteral("ChartNumber"), at(12.7, 21.2, 27, 12));
    band.field(QStringLiteral("ClaimNumber"), at(40.2, 21.2, 37, 12));
    heading(QStringLiteral("File Control"), 78.3, 14.8, 60);
    band.field(QStringLiteral("FileControlNumber"), at(78.3, 21.2, 60, 12));
    heading(QStringLiteral("Date Sent: "), 4.2, 27.5, 27);
    band.field(QStringLiteral("DateOf837"), at(31.8, 27.5, 45, 12), DateMask);
    heading(QStringLiteral("Date ACK: "), 78.3, 27.5, 27);
    band.field(QStringLiteral("DateOf997"), at(105.8, 27.5, 45, 12), DateMask);
    band.rule(mm(38.1));
    const auto column = [&](const QString &text, qreal left, qreal width) {
        band.label(text, at(left, 42.3, width, 10)).size(10).bold();
    };
    column(QStringLiteral("Response Date"), 10.6, 29);
    column(QStringLiteral("Report File Name"), 40.2, 88);
    column(QStringLiteral("Rejection Status in File"), 129.1, 61);
    return band;
}

// Date and file name start at the same left positions as their headings in claimBand(), 10.6 and
// 40.2, so the two have to be moved together.
Band reportBand()
{
    Band band(QStringLiteral("report"), mm(6.4), QFont(Arial, 10));
    band.field(QStringLiteral("DateofReport"), at(10.6, 0.5, 29, 10), DateMask);
    band.field(QStringLiteral("ReportFileName"), at(40.2, 0.5, 94, 10));
    band.field(QStringLiteral("Rejected"), at(135.5, 0.5, 40, 10));
    return band;
}

Band messageBand()
{
    Band band(QStringLiteral("message"), mm(59.3), QFont(Arial, 10));
    band.label(QStringLiteral("Source: "), at(4.2, 2.1, 17, 10)).bold();
    band.field(QStringLiteral("MessageSource"), at(21.2, 2.1, 120, 10));
    band.label(QStringLiteral("Message"), at(4.2, 8.5, 17, 10)).bold();
    // The memo ends at 8.5 + 46.8 = 55.3 mm, within the band's 59.3.
    band.memo(QStringLiteral("MessageText"), QRectF(mm(21.2), mm(8.5), mm(154.8), mm(46.8)));
    return band;
}

}  // namespace

QString ClaimTraceReport::patientName(const ClaimPatient &patient)
{
    return patient.firstName + QLatin1Char(' ') + patient.lastName;
}

QString ClaimTraceReport::dateOfBirthCaption(const ClaimPatient &patient)
{
    // A null date leaves the caption alone, so that the label still shows.
    const QString caption = QStringLiteral("Date of Birth : ");
    return patient.dateOfBirth.isNull() ? caption : caption + patient.dateOfBirth.toString(QStringLiteral("MM/dd/yyyy"));
}

QString ClaimTraceReport::firstDateOfServiceCaption(const ClaimPatient &patient)
{
    const QString caption = QStringLiteral("First Date of Service : ");
    return patient.firstDateOfService.isNull() ? caption
                                               : caption + patient.firstDateOfService.toString(QStringLiteral("MM/dd/yyyy"));
}

report::Document ClaimTraceReport::layout(TrackerStore &store, const QString &chart, int claim,
                                          const ClaimPatient &patient, const QDateTime &now)
{
    // All queries run here; the store is not used after this line.
    TraceRows rows = readRows(store, chart, claim);

    report::Report r;
    r.name = QStringLiteral("qrClaimTrace");
    r.title = QString::fromLatin1(Title);
    r.page.margins = QMarginsF(mm(12.7), mm(12.7), mm(12.7), mm(12.7));

    r.master.name = ClaimLevel;
    // Each list is moved out once, so `rows` must not be read again for a list already handed
    // over.
    r.master.rows = report::allRows(std::move(rows.claims));
    r.master.detail = claimBand(patient);

    report::Level &reports = r.master.child(ReportLevel, report::linkedRows(std::move(rows.reports), ClaimLevel, keyColumns()));
    reports.detail = reportBand();
    // A claim without reports still prints its (empty) report line.
    reports.printIfEmpty = true;

    // The report's file name joins the key because two reports can mention the same claim with the
    // same file control number. By the key alone, the messages of an IBR would also match the EBR
    // for that claim.
    auto messageKeys = keyColumns();
    messageKeys.append({QStringLiteral("ReportFileName"), QStringLiteral("ReportFileName")});
    report::Level &messages = reports.child(MessageLevel, report::linkedRows(std::move(rows.messages), ReportLevel, messageKeys));
    messages.detail = messageBand();

    return report::Layout(now).run(r);
}

}  // namespace tracker
