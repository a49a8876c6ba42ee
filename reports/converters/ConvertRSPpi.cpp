#include "reports/converters/DelimitedRecord.h"
#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"

namespace reports {

namespace {

// Fields of an ACK record of Practice Insight's response report.
constexpr int kPIClaimNumber = 1, kClaimNumber = 2, kPatientAccount = 3, kFirstText = 5, kSecondText = 8;
constexpr int kCompleteCount = 8;

}  // namespace

ConvertedReport ConvertRSPpi(const ReportLines &lines)
{
    ConvertedReport report;
    std::string lastAccount;
    bool anyAck = false;
    for (const auto &line : lines) {
        const auto r = DelimitedRecord::Star(line);
        if (r.type() != "ACK")
            continue;
        if (r.count() < kCompleteCount) {
            report.add(line);
            continue;
        }
        // Consecutive acknowledgments of one patient account belong to one claim.
        if (!anyAck || r.field(kPatientAccount) != lastAccount) {
            report.add(Rule(90));
            report.add(" Patient Account:  " + r.field(kPatientAccount) + "\tClaim Number: " + r.field(kClaimNumber)
                       + "\tPI Claim Number: " + r.field(kPIClaimNumber));
            lastAccount = r.field(kPatientAccount);
            anyAck = true;
        }
        report.add("\t" + r.field(kFirstText) + "  " + r.field(kSecondText));
    }
    return report;
}

}  // namespace reports
