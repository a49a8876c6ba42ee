#pragma once

// Positions of the 835 elements that the XML document changes or that its index row and totals read
// (item n of a split segment is element n).

namespace reports::era835xml {

constexpr int kQualifier = 1;  // REF01, AMT01, DTM01, QTY01, N101

constexpr int kBPR02Amount = 2;
constexpr int kBPR16Date = 16;
constexpr int kTRN02CheckNumber = 2;
constexpr int kN102Name = 2;
constexpr int kAMT02Amount = 2;
constexpr int kDTM02Date = 2;
constexpr int kSVC01Procedure = 1;
constexpr int kSVC02Charge = 2;
constexpr int kSVC03Paid = 3;
constexpr int kSVC06OriginalProcedure = 6;
constexpr int kCAS01Group = 1;
constexpr int kCAS02FirstReason = 2;
constexpr int kCASReasonStride = 3;  // reason, amount, quantity
constexpr int kCASLastReason = 17;
constexpr int kMOA03FirstRemark = 3;
constexpr int kMOA07LastRemark = 7;

constexpr const char *kPayerEntity = "PR";
constexpr const char *kPayeeEntity = "PE";
constexpr const char *kAllowedQualifier = "B6";
constexpr const char *kLateFilingQualifier = "KH";

}  // namespace reports::era835xml
