#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

class ProgressReporter;

namespace primaryeob {

struct RecordOptions {
    bool useChartPrefix = false;      // "Use Chart Prefix"
    QString chartPrefix;
    bool recordAdjustments = false;   // "Record Adjustment Reasons for Charges."
};

struct RecordResult {
    QString stopMessage;   // set when nothing was recorded
    int claimsRecorded = 0;
};

// "Record 835/EOB": writes a primary payer's results from a reviewed remittance into the practice
// (MWERC per claim, MWERT per charge, the charges' allowed amounts and adjustment notes), so that the
// secondary claims can carry them. Only claims processed as primary (status 1, payer sequence 1) that
// the review let post are recorded; each claim's old rows are replaced by its new ones in one practice
// transaction, so a claim is recorded whole or not at all, and recording again gives the same rows.
class PrimaryEobRecorder {
public:
    PrimaryEobRecorder(platform::db::Connection &work, platform::db::Connection &practice) : work_(work), practice_(practice) {}

    // Throws platform::db::Error; the claims recorded before the error stay recorded.
    RecordResult record(const RecordOptions &options, ProgressReporter *progress = nullptr);

private:
    platform::db::Connection &work_;
    platform::db::Connection &practice_;
};

}  // namespace primaryeob
