#pragma once

// The converters of the reports window: each turns the lines of one kind of report into readable text.

#include "reports/converters/ConvertedReport.h"

#include <string_view>

namespace reports {

// A 997 functional acknowledgment, with any TA1 of the same interchange; one segment per line.
ConvertedReport Convert997(const ReportLines &lines);
// The Texas Medicaid claim response (extension 27S), read line by line as received. For "TMHP" each line
// ends its segment at the line end, and the BHT03 reference holds the batch ID before the file ID.
ConvertedReport Convert27S(const ReportLines &lines, std::string_view clearinghouseCode);
// Availity's batch report (EBR), initial batch report (IBR) and claim status report (DPR).
ConvertedReport ConvertEBR(const ReportLines &lines);
ConvertedReport ConvertIBR(const ReportLines &lines);
ConvertedReport ConvertDPR(const ReportLines &lines);
// Availity's claim status summary (CSR): the batch, payer and claim records of the IBR layout. The
// reports window shows CSR files as they are; this is the rendering for a caller that offers one.
ConvertedReport ConvertCSR(const ReportLines &lines);
// Practice Insight's response report (RSP or INS).
ConvertedReport ConvertRSPpi(const ReportLines &lines);

using ReportConverter = ConvertedReport (*)(const ReportLines &lines, std::string_view clearinghouseCode);

// The converter with which the reports window shows a report of extension `ext` (upper case, as in the
// reports index) from the clearinghouse `clearinghouseCode`; null when the report is shown as it is.
ReportConverter DisplayConverterFor(std::string_view ext, std::string_view clearinghouseCode);

}  // namespace reports
