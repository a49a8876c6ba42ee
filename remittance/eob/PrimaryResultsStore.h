#pragma once

#include "platform/db/Connection.h"
#include "remittance/eob/PrimaryResults.h"

#include <QStringList>

#include <vector>

// The SQL of the primary payer's results in the practice database: the claim rows ("MWERC"), the
// adjustment-group rows of the charges ("MWERT"), and the two things of a charge ("MWTRN") that the
// recording of a remittance writes: its allowed amount and its documentation notes. Every statement
// runs in the caller's transaction when there is one. Throws platform::db::Error.
class PrimaryResultsStore {
public:
    // Which claim-row columns an insert or update writes: all of them, those of the Claim Payment
    // Detail window (every column but "Coverage Amount" and groups 3 to 6), or only the adjudication
    // date and the payer's amount paid.
    enum class ClaimColumns { All, EntryWindow, DateAndPayerAmount };

    explicit PrimaryResultsStore(platform::db::Connection &practice) : db_(practice) {}

    std::vector<ClaimResult> claimRows(const QString &chart, int claim);
    int claimRowCount(const QString &chart, int claim);
    // The claim has a row whose adjudication date and payer's amount paid are both set (the first row
    // found decides).
    bool meetsMinimum(int claim, const QString &chart);
    void insertClaim(const ClaimResult &row, ClaimColumns columns = ClaimColumns::All);
    // Updates every row of the claim's chart and number.
    void updateClaim(const ClaimResult &row, ClaimColumns columns);
    void deleteClaim(const QString &chart, int claim);
    // Deletes the claim's rows and inserts `row` in their place.
    void replaceClaim(const ClaimResult &row);

    // The charge's rows in "Unique ID" order.
    std::vector<LineResult> lineRows(int entry);
    // The rows of the charges of a claim, by charge and "Unique ID".
    std::vector<LineResult> claimLineRows(const QString &chart, int claim);
    // Inserts the row and returns its "Unique ID".
    int insertLine(const LineResult &row);
    void updateLine(const LineResult &row);
    void deleteLine(int uniqueId);
    void deleteLines(int entry, const QString &chart);

    // Sets the charge's "Allowed Amount" (null when none); false when there is no such charge.
    bool setAllowedAmount(int entry, const std::optional<platform::Money> &allowed);
    // Appends each note as a line (after a line feed when the text is not empty) to the charge's
    // "Documentation" and sets its "Documentation Type" to "S".
    void appendDocumentation(int entry, const QStringList &notes);

private:
    platform::db::Connection &db_;
};
