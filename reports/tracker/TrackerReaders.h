#pragma once

// The readers that turn one file into what it tells the claim tracker. Each reads the whole file
// before anything is recorded and throws FeedError when the file cannot be read as its kind.

#include "reports/tracker/TrackerFeed.h"

#include <QByteArray>
#include <QString>

namespace tracker {

// An 837 claim file in any X12 layout: one claim per REF*D9 with a claim number above 0, keyed by the
// interchange control number (ISA13); its date (GS04), transaction set (ST02) and payer sequence (SBR01).
// `fileName`: the file's upper-case name without folder.
TrackerFeed Read837(const QByteArray &text, const QString &fileName);

// A 997 (with any TA1 before it) or a TA1 alone: each TA1 acknowledges the interchange TA101, each
// AK1 for claims ("HC") the group AK102; an AK5 that does not accept rejects the claim rows of the
// transaction set named by the AK2 before it.
TrackerFeed Read997(const QByteArray &text, const QString &fileName);

// Availity's pipe-delimited reports.
enum class AvailityReport { IBR, EBR, DPR };
TrackerFeed ReadAvailityReport(AvailityReport kind, const QByteArray &text, const QString &fileName);

// CareVu's response report (RSP), a printed-page text; `fileName` as received.
TrackerFeed ReadCareVuResponse(const QByteArray &text, const QString &fileName);

}  // namespace tracker
