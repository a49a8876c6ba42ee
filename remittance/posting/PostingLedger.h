#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PracticeChange.h"

#include <QString>

#include <utility>
#include <vector>

namespace posting {

// One unit of the posting, applied in one practice transaction: the remittance's deposit, the note
// of a denied claim, one remitted line, or the clearing of deposit remainders at the end.
struct LedgerUnit {
    enum class Kind { Deposit, Note, Line, Finish };
    static constexpr const char *InProgress = "posting in progress";
    static constexpr const char *Posted = "posted";
    static constexpr const char *Undoing = "undo in progress";

    int unitId = 0;
    Kind kind = Kind::Line;
    int id2100 = 0, id2110 = 0;
    QString state;
    // What identifies the unit's rows to a reader: deposit, charge, amount and payer position.
    QString identity;
    // Where the entry numbers go in the working tables.
    int depositEntry = 0;
    int paymentEntry = 0;
    std::vector<std::pair<qint64, int>> adjustmentEntries;   // adjustment row, its transaction
    PracticeChanges changes;

    // What the unit posts, in words that follow "the posting of": "the deposit", "claim 12 line 3"...
    QString name() const;
};

// The posting's record, in the remittance's work folder, of every unit it applied to the practice
// database and of each change the unit made; the undo takes those changes back, and the reconciliation
// finishes the units a crash left half-recorded. Its tables are "POSTUNITS" and "POSTCHANGES" (schema
// "ERA posting ledger"); a unit's changes are one row of POSTCHANGES, a list in the order made (rows
// holding one change each are read too, in their order).
class PostingLedger {
public:
    explicit PostingLedger(platform::db::Connection &work) : db_(work) {}

    // Creates the tables when missing. Throws platform::db::Error.
    void createMissing();

    // The number the next unit takes, while the caller's transaction holds the tables.
    int nextUnitId();
    // Records units "posting in progress", each under its number with its changes, several to a
    // statement; the work-folder transaction that holds them commits before the practice transaction
    // does.
    void begin(const std::vector<const LedgerUnit *> &units);
    // The caller holds the work-folder transaction for these and for begin.
    void setState(int unitId, const char *state);
    // The state of every unit numbered from `firstUnitId` to `lastUnitId`.
    void setStates(int firstUnitId, int lastUnitId, const char *state);
    // The state of the units given, several to a statement.
    void setStates(const std::vector<int> &unitIds, const char *state);
    void remove(int unitId);
    void remove(const std::vector<int> &unitIds);

    // Every unit, in the order applied (with its changes); only those in `state` when given.
    std::vector<LedgerUnit> units(const char *state = nullptr);
    bool empty();
    // Whether the record holds any unit of the remittance's own (its deposit, a note, a line: posted,
    // in progress or being undone), the clearing of deposit remainders aside. False without the tables.
    bool holdsPosting();
    // The deposits the record's units made, whatever their state; none without the tables.
    std::vector<int> deposits();

private:
    platform::db::Connection &db_;
};

}  // namespace posting
