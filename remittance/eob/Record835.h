#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/EraWorkRows.h"
#include "remittance/eob/PrimaryResults.h"

#include <QStringList>

#include <optional>
#include <vector>

class ProgressReporter;

// The three options of the ERA 835 Setup that the recording reads.
struct RecordOptions {
    bool useChartPrefix = false;      // "Use Chart Prefix"
    QString chartPrefix;              // its prefix text
    bool recordAdjustments = false;   // "Record Adjustment Reasons for Charges."
};

// What recording one remittance claim writes: its claim row, and per service line the charge's rows
// (which replace the charge's old rows), its allowed amount and its documentation notes.
struct ClaimRecording {
    struct Line {
        int chargeEntry = 0;
        std::optional<platform::Money> allowedAmount;   // written only when the remittance carried one
        std::vector<LineResult> rows;
        QStringList notes;
    };
    ClaimResult claim;
    std::vector<Line> lines;   // lines matched to a charge only
};

// Record835: writes the primary payer's results of a reviewed remittance into the practice database,
// so that the claims' secondary 837s carry them. Each recorded claim replaces its claim row and its
// charges' adjustment rows in one transaction: a claim is recorded whole or not at all. Recording again
// replaces what the last run wrote (the documentation notes of an earlier run stay, and are added again).
class Record835 {
public:
    struct Result {
        int recorded = 0;   // claims written
        int skipped = 0;    // claims outside the prefix or not recorded by their status
        // Empty when the run went through; otherwise what stopped it ("Unable to post EOB, Insurance
        // Company Unknown", or the database's error for the claim that was rolled back).
        QString message;
        bool ok() const { return message.isEmpty(); }
    };

    Record835(platform::db::Connection &work, platform::db::Connection &practice, RecordOptions options,
              ProgressReporter *progress = nullptr);

    Result run();

    // The claim takes part: with the chart prefix in use, its patient control number begins with it.
    static bool takesPart(const EraWorkClaim &claim, const RecordOptions &options);
    // The claim is recorded: processed as primary (status "1", sequence 1) and posted whole or in part.
    static bool isRecorded(const EraWorkClaim &claim);
    // What recording the claim writes (its segments, adjustments and lines loaded).
    static ClaimRecording plan(const EraWorkHeader &header, const EraWorkClaim &claim, const RecordOptions &options);

private:
    void apply(const ClaimRecording &recording);

    platform::db::Connection &work_;
    platform::db::Connection &practice_;
    RecordOptions options_;
    ProgressReporter *progress_;
};
