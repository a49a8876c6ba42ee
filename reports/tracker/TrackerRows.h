#pragma once

// The rows of the tracker tables as the window and the trace report read them.

#include "reports/tracker/TrackerFeed.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tracker {

// EDITRACKERCLAIMS: one row per claim and sent file.
struct ClaimRow {
    ClaimKey key;
    bool done = true;
    QString fileName837;
    QString batch837;
    QDate dateOf837;
    QString fileName997;
    QDate dateOf997;
    bool rejected997 = false;
    bool hide = false;
    std::optional<int> payerSequence;   // ClmSeq; none for a claim first seen in a report
};

// EDITRACKERREPORTS: one row per claim and report that mentions it.
struct ReportRow {
    ClaimKey key;
    QDate dateOfReport;
    QString reportFileName;
    int sequence = 0;
    QString batchId;
    bool rejected = false;
};

// EDITRACKERMSG: one row per message of a report about a claim.
struct MessageRow {
    ClaimKey key;
    QDate dateOfMessage;
    QString source, type, code, text, loop, segment, element;
    QString reportFileName;
    int claimCount = 0;
    QString batchId;
};

// Which claim rows the window lists.
struct ClaimFilter {
    bool excludeDone = true;
    bool excludeHidden = true;
    // Only claims sent in an 837 that no acknowledgment and no report has answered, done or not (a claim
    // is done from the moment it is sent until something rejects it).
    bool missing997Only = false;
};

}  // namespace tracker
