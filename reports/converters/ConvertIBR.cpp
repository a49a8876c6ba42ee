#include "reports/converters/AvailityRecords.h"
#include "reports/converters/DelimitedRecord.h"
#include "reports/converters/ReportAmounts.h"
#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"

namespace reports {

namespace {

// Fields of the IBR records.
namespace batch {
constexpr int kDate = 1, kTime = 2, kBatchId = 4, kFileControl = 5, kReceived = 6, kReceivedAmount = 7,
              kAccepted = 8, kAcceptedAmount = 9, kRejected = 10, kRejectedAmount = 11, kNote = 12;
}
namespace payer {
constexpr int kName = 1, kReceived = 2, kAccepted = 3, kReceivedAmount = 4, kAcceptedAmount = 5, kRejected = 6,
              kRejectedAmount = 7, kPayerId = 8;
}
namespace claim {
constexpr int kPatient = 1, kServiceDate = 2, kPatientControl = 4, kAmount = 5, kProvider = 6, kOtherId = 7,
              kTrace = 9, kStatus = 11;
}
namespace message = availity::message;
using availity::kMessageWidth;

void writeBatch(ConvertedReport &report, const DelimitedRecord &r)
{
    // The report's separator line began with a carriage return, which the view shows as a line of its own.
    report.addEmpty();
    report.add(Rule(94, '*'));
    report.add("Batch Received:    " + r.field(batch::kDate) + " : " + r.field(batch::kTime));
    report.add("Availity Batch ID: " + r.field(batch::kBatchId) + "   File Control Number: "
               + r.field(batch::kFileControl));
    if (r.count() > 9) {
        report.add("   Total Claims Received: " + r.field(batch::kReceived) + "\tTotal Amount Received: "
                   + r.field(batch::kReceivedAmount));
        report.add("   Claims Accepted: " + r.field(batch::kAccepted) + "\t\tAccepted Amount: "
                   + r.field(batch::kAcceptedAmount));
        report.add("   Claims Rejected: " + r.field(batch::kRejected) + "\t\tRejected Amount: "
                   + r.field(batch::kRejectedAmount));
        report.add(r.field(batch::kNote));
    }
}

void writePayer(ConvertedReport &report, const DelimitedRecord &r)
{
    report.addEmpty();
    const std::string &received = r.field(payer::kReceived);
    const std::string &accepted = r.field(payer::kAccepted);
    const std::string &rejected = r.field(payer::kRejected);
    if (received.empty() && accepted.empty() && rejected.empty())
        return;
    ReportLines block{"Payer: " + Pad(r.field(payer::kName), 15)};
    if (!received.empty())
        block.push_back("   Total Claims Received: " + received + "\tTotal Amount Received: "
                        + r.field(payer::kReceivedAmount));
    if (!accepted.empty())
        block.push_back("   Claims Accepted: " + accepted + "\t\tAccepted Amount: " + r.field(payer::kAcceptedAmount));
    if (!rejected.empty())
        block.push_back("   Claims Rejected: " + rejected + "\t\tRejected Amount: " + r.field(payer::kRejectedAmount));
    else
        block.back() += "\t\t\tPayer ID: " + r.field(payer::kPayerId);
    for (auto &line : block)
        report.add(std::move(line));
}

std::string statusText(ConvertedReport &report, const std::string &status)
{
    if (status == "A")
        return "Accepted";
    if (status == "R") {
        report.turnRed();
        return "REJECTED";
    }
    if (status == "W")
        return "Warning";
    if (status == "I")
        return "Informational";
    return {};
}

void writeClaim(ConvertedReport &report, const DelimitedRecord &r)
{
    report.add(Rule(90));
    std::string patient = " Patient:  " + Pad(r.field(claim::kPatient), 34) + "\tPCN: " + r.field(claim::kPatientControl);
    if (r.count() > 11)
        patient += "\tStatus: " + statusText(report, r.field(claim::kStatus));
    report.add(patient);
    if (r.count() > 7) {
        std::string ids = " Other Claim ID: " + r.field(claim::kOtherId);
        if (!r.field(claim::kTrace).empty())
            ids += "\t\t\tAvaility Trace: " + r.field(claim::kTrace);
        report.add(ids);
    }
    report.add(" Provider: " + r.field(claim::kProvider) + "\t\t\tDOS: " + r.field(claim::kServiceDate)
               + "\tAmount: " + FormatStrAmt(r.field(claim::kAmount)));
}

void writeMessage(ConvertedReport &report, const DelimitedRecord &r)
{
    report.add(" RMSG: " + r.field(message::kSource) + " " + r.field(message::kCodeA) + r.field(message::kCodeB)
               + "  Loop: " + r.field(message::kLoop) + "     Segment: " + r.field(message::kSegment)
               + "     Element: " + r.field(message::kElement));
    for (const auto &chunk : Chunks(r.field(message::kText), kMessageWidth))
        report.add("  " + chunk);
}

// The IBR layout; a CSR report has the same batch, payer and claim records but no messages.
ConvertedReport convertIbrLayout(const ReportLines &lines, bool withMessages)
{
    ConvertedReport report;
    for (const auto &line : lines) {
        const auto r = DelimitedRecord::Pipe(line);
        if (r.type() == "1")
            writeBatch(report, r);
        else if (r.type() == "2")
            writePayer(report, r);
        else if (r.type() == "3")
            writeClaim(report, r);
        else if (r.type() == "3e" && withMessages)
            writeMessage(report, r);
    }
    return report;
}

}  // namespace

ConvertedReport ConvertIBR(const ReportLines &lines)
{
    return convertIbrLayout(lines, true);
}

ConvertedReport ConvertCSR(const ReportLines &lines)
{
    return convertIbrLayout(lines, false);
}

}  // namespace reports
