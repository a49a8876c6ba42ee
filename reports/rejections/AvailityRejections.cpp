/*
 * Turns each pipe-delimited report into a RejectionPlan and writes nothing to the claims itself.
 * The two batch reports share planBatch, which gathers a claim over several records and posts it
 * when the next claim record or the end of the report is reached, so the order of the lines
 * matters. The status report has one record per claim and is read line by line. A posting carries
 * a status only for a rejected claim; otherwise it is empty and the claim keeps its own.
 */
#include "reports/rejections/AvailityRejections.h"

#include "reports/converters/DelimitedRecord.h"

namespace rejections::availity {

namespace {

using reports::DelimitedRecord;

constexpr int ChartLength = 8;

// Claim and message records of the batch reports (IBR, EBR).
namespace batch {
constexpr int PatientControl = 4, OtherId = 7, Status = 11;
constexpr int MessageText = 4;
}  // namespace batch

// The claim record of the claim status report (DPR).
namespace dpr {
constexpr int PatientControl = 2, MessageText = 9, Status = 11, ClaimNumber = 16;
}

QString field(const DelimitedRecord &record, int n)
{
    const std::string &value = record.field(n);
    return QString::fromLatin1(value.data(), qsizetype(value.size()));
}

// A list of lines as one text, each line followed by CR LF.
QString listText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

enum class Kind { IBR, EBR };

RejectionPlan planBatch(const reports::ReportLines &lines, const QString &reportName, Kind kind)
{
    RejectionPlan plan;
    QString chart;
    int claim = 0;
    bool rejected = false;
    QStringList messages;
    const auto postClaim = [&] {
        // messages is empty only before the first claim record, since each claim starts with the
        // report's file line. A claim with no messages is therefore still posted, while one
        // without a chart or a usable number is dropped.
        if (chart.isEmpty() || claim <= 0 || messages.isEmpty())
            return;
        plan.postings.append({claim, chart, rejected ? status::Rejected : QString(),
                              listText(messages) + QLatin1Char('\n'), fileLine(reportName)});
    };
    for (const std::string &line : lines) {
        const DelimitedRecord record = DelimitedRecord::Pipe(line);
        if (record.type() == "3") {
            postClaim();
            chart = field(record, batch::PatientControl).left(ChartLength);
            claim = numberOf(field(record, batch::OtherId)).value_or(0);
            // Assigned, not appended: this drops the previous claim's messages and any that came
            // before the first claim.
            messages = QStringList{fileLine(reportName)};
            rejected = kind == Kind::IBR && record.field(batch::Status) == "R";
        } else if (record.type() == "3e") {
            if (kind == Kind::IBR) {
                messages.append(field(record, batch::MessageText));
            } else {
                rejected = true;
                messages.append(field(record, batch::MessageText) + QStringLiteral("\n\n"));
            }
        }
    }
    // No claim record follows the last claim, so it is posted here.
    postClaim();
    return plan;
}

}  // namespace

QString fileLine(const QString &reportName)
{
    return QStringLiteral("file: ") + reportName;
}

RejectionPlan planIBR(const reports::ReportLines &lines, const QString &reportName)
{
    return planBatch(lines, reportName, Kind::IBR);
}

RejectionPlan planEBR(const reports::ReportLines &lines, const QString &reportName)
{
    return planBatch(lines, reportName, Kind::EBR);
}

RejectionPlan planDPR(const reports::ReportLines &lines, const QString &reportName)
{
    RejectionPlan plan;
    for (const std::string &line : lines) {
        const DelimitedRecord record = DelimitedRecord::Pipe(line);
        if (record.type() != "CST")
            continue;
        const QString chart = field(record, dpr::PatientControl).left(ChartLength);
        const int claim = numberOf(field(record, dpr::ClaimNumber)).value_or(0);
        // An empty chart in a posting means a search by number alone, so a record without one is
        // left out rather than matched more loosely.
        if (claim <= 0 || chart.isEmpty())
            continue;
        plan.postings.append({claim, chart, record.field(dpr::Status) == "REJ" ? status::Rejected : QString(),
                              fileLine(reportName) + QLatin1Char('\n') + field(record, dpr::MessageText)
                                  + QLatin1Char('\n'),
                              fileLine(reportName)});
    }
    return plan;
}

}  // namespace rejections::availity
