#include "reports/converters/DelimitedRecord.h"
#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"

namespace reports {

namespace {

// Fields of the DPR records.
namespace header { constexpr int kDate = 1, kBatchId = 2, kFileControl = 3; }
namespace claim {
constexpr int kClaimId = 2, kPatient = 5, kServiceDate = 6, kCharges = 7, kProcessDate = 8, kMessage = 9,
              kStatus = 11, kBillingProvider = 14, kRenderingProvider = 15, kPayer = 16;
constexpr int kCompleteCount = 12;
}

// Charges with two decimals, right-aligned to six characters for the common amounts below 100.
std::string chargesText(std::string charges)
{
    const auto point = charges.find('.');
    if (point == std::string::npos)
        charges += ".00";
    else if (charges.size() - point - 1 == 1)
        charges += "0";
    if (charges.size() == 5)
        charges.insert(0, " ");
    return charges;
}

// The message text: a double backslash separates its lines.
ReportLines messageLines(const std::string &text)
{
    ReportLines parts{std::string()};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\') {
            parts.emplace_back();
            ++at;
        } else {
            parts.back() += text[at];
        }
    }
    return parts;
}

void writeClaim(ConvertedReport &report, const DelimitedRecord &r)
{
    const bool complete = r.count() >= claim::kCompleteCount;
    if (!complete) {
        report.turnRed();
        report.add("Bad format in DPR file. There are only " + std::to_string(r.count())
                   + " elements in this DPR segment. Should be 11 or more.");
    } else if (r.field(claim::kStatus) == "REJ") {
        report.turnRed();
    }
    const std::string status = complete ? "Status: " + r.field(claim::kStatus) : "Status: Unknown";
    report.add("Claim Number: \t" + r.field(claim::kClaimId) + "\tTotal Charges: \t"
               + chargesText(r.field(claim::kCharges)) + "\t\t" + status);
    report.add("Patient Name: \t" + r.field(claim::kPatient));
    report.add("Date of Service:  " + DateFromCCYYMMDD(r.field(claim::kServiceDate)) + "\t\tProcess Date: \t"
               + DateFromCCYYMMDD(r.field(claim::kProcessDate)));
    report.add("Billing Provider: " + r.field(claim::kBillingProvider) + "\t\tPayer: " + r.field(claim::kPayer));
    report.add("Rendering Provider: " + r.field(claim::kRenderingProvider));
    for (const auto &part : messageLines(r.field(claim::kMessage)))
        report.add(" " + part);
    report.add(Rule(87));
}

}  // namespace

ConvertedReport ConvertDPR(const ReportLines &lines)
{
    ConvertedReport report;
    report.addEmpty();
    for (const auto &line : lines) {
        const auto r = DelimitedRecord::Pipe(line);
        if (r.type() == "DPR") {
            report.addEmpty();
            report.add("Date Received: \t\t" + DateFromCCYYMMDD(r.field(header::kDate)));
            report.add("Availity Batch ID: \t" + r.field(header::kBatchId) + "\tFile Control Number: \t"
                       + r.field(header::kFileControl));
            report.addEmpty();
        } else if (r.type() == "CST") {
            writeClaim(report, r);
        } else {
            const auto lastPipe = line.rfind('|');
            report.add(lastPipe == std::string::npos ? line : line.substr(lastPipe + 1));
        }
    }
    return report;
}

}  // namespace reports
