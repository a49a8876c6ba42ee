#include "reports/converters/AvailityRecords.h"
#include "reports/converters/DelimitedRecord.h"
#include "reports/converters/ReportAmounts.h"
#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"

namespace reports {

namespace {

// Fields of the EBR records.
namespace batch { constexpr int kDate = 1, kTime = 2, kBatchId = 4, kFileControl = 5; }
namespace payer { constexpr int kName = 1, kReceived = 2, kAccepted = 3, kPayerId = 8; }
namespace claim {
constexpr int kPatient = 1, kServiceDate = 2, kPatientControl = 4, kAmount = 5, kProvider = 6, kOtherId = 7,
              kPayerClaim = 8, kAvailityClaim = 9;
}
namespace message = availity::message;
using availity::kMessageWidth;

std::string badFormat(const DelimitedRecord &r)
{
    return "Bad format in EBR file. There are only " + std::to_string(r.count()) + " elements in this " + r.type()
           + " segment.";
}

void addMessageText(ConvertedReport &report, const std::string &text)
{
    for (const auto &chunk : Chunks(text, kMessageWidth))
        report.add("  " + chunk);
}

void writeRecord(ConvertedReport &report, const DelimitedRecord &r)
{
    const std::string &type = r.type();
    if (type == "1") {
        report.addEmpty();
        report.add("Batch Received:    " + r.field(batch::kDate) + " : " + r.field(batch::kTime));
        report.add("Availity Batch ID: " + r.field(batch::kBatchId) + "   File Control Number: "
                   + r.field(batch::kFileControl));
    } else if (type == "2") {
        report.addEmpty();
        const std::string name = Pad(r.field(payer::kName), 15);
        const std::string payerText = r.count() < 9 ? name : r.field(payer::kPayerId) + " " + name;
        report.add("Payer: " + payerText + "   Total Claims Received: " + r.field(payer::kReceived)
                   + "  Claims Accepted: " + r.field(payer::kAccepted));
    } else if (type == "3") {
        report.add(Rule(90));
        report.add(" Patient:  " + Pad(r.field(claim::kPatient), 38) + "    PCN: " + r.field(claim::kPatientControl)
                   + "   Amount: " + FormatStrAmt(r.field(claim::kAmount)));
        report.add(" Provider: " + r.field(claim::kProvider) + std::string(32, ' ') + "DOS: "
                   + r.field(claim::kServiceDate));
        std::string ids = " Other ID: " + r.field(claim::kOtherId);
        if (!r.field(claim::kPayerClaim).empty())
            ids += "  Payer CN: " + r.field(claim::kPayerClaim);
        if (!r.field(claim::kAvailityClaim).empty())
            ids += "  Availity: " + r.field(claim::kAvailityClaim);
        report.add(ids);
    } else if (type == "3e") {
        report.turnRed();
        report.add(" RMSG: " + r.field(message::kSource) + " " + r.field(message::kCodeA) + r.field(message::kCodeB));
        if (r.count() < 5)
            report.add(badFormat(r));
        else
            addMessageText(report, r.field(message::kText));
        if (r.count() < 6)
            report.add(badFormat(r));
        else
            report.add("  Loop: " + r.field(message::kLoop) + "     Segment: " + r.field(message::kSegment)
                       + "     Element: " + r.field(message::kElement));
    } else if (type == "3c") {
        report.add(" MSG: " + r.field(message::kSource) + " Type: " + r.field(message::kCodeA) + " "
                   + r.field(message::kCodeB));
        if (r.count() < 5)
            report.add(badFormat(r));
        else
            addMessageText(report, r.field(message::kText));
    }
}

}  // namespace

ConvertedReport ConvertEBR(const ReportLines &lines)
{
    ConvertedReport report;
    report.addEmpty();
    for (const auto &line : lines)
        writeRecord(report, DelimitedRecord::Pipe(line));
    return report;
}

}  // namespace reports
