#pragma once

#include "reports/converters/ConvertedReport.h"
#include "reports/rejections/ClaimPosting.h"

#include <QString>

// The rejections of Availity's pipe-delimited reports, posted straight onto the claims they name
// (claim number and chart number). Every claim of the report gets "file: " + the report's name (and
// the report's messages for it) in front of its Comment; a rejected claim gets status "3".
namespace rejections::availity {

// IBR: a claim ("3") with status F11 "R" is rejected; its messages ("3e") go into the Comment.
RejectionPlan planIBR(const reports::ReportLines &lines, const QString &reportName);
// EBR: a claim with a message ("3e") is rejected; each message is followed by an empty line.
RejectionPlan planEBR(const reports::ReportLines &lines, const QString &reportName);
// DPR: each claim record ("CST") with a claim number (F16) and a chart (F2); "REJ" in F11 rejects.
RejectionPlan planDPR(const reports::ReportLines &lines, const QString &reportName);

// The line that names the report in a claim's Comment.
QString fileLine(const QString &reportName);

}  // namespace rejections::availity
