#pragma once

#include "reports/rejections/ClaimPosting.h"
#include "reports/rejections/RejectionsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

// CareVu's RSP text report, read by markers inside its upper-cased lines: one block per claim (opened
// by a line with "PATIENT" and "PCN", "REJECTED" on it for a rejected claim, closed by the next such
// line or "END OF REPORT"), the claim number after "OTHER" on the "REPRICED" line, and the block's
// message lines with their continuation lines.
namespace rejections::carevu {

// Whether the report's first line marks a CareVu report.
bool isCareVuReport(const QStringList &lines);

// The rows of the report for Rejectionstmp, one per claim number (the first block wins); a block
// without its own claim number adds none. Messages are upper case and end with an empty line.
QList<RejectionsStore::Row> readRows(const QStringList &lines, const QString &reportName);

// CheckRejects: the postings of the rows: status "3" for a rejected claim, and the row's message in
// front of the Comment. Claims found by number alone; a claim number that is not digits is skipped.
RejectionPlan planOf(const QList<RejectionsStore::Row> &rows, const QString &reportName);

// The line that names the report in a claim's Comment.
QString fileLine(const QString &reportName);

}  // namespace rejections::carevu
