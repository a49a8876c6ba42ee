#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/EraPostingUndo.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/RecordingWriter.h"

#include <memory>
#include <vector>

namespace platform::db {
class Transaction;
}

namespace posting {

// Takes the units of a posting back out of the practice database a batch at a time, as the posting
// wrote them (PostingBatch: as many units to a batch, in one practice transaction on the same turn).
// A batch ends by recording its units "undo in progress" in the work folder and committing that, then
// the practice, then recording the units undone (entry numbers cleared, records removed), several to
// a statement; a crash between the commits is finished by reconcilePosting. A unit whose rows were
// changed in the practice since takes back its batch: the batch's other units are taken back again
// and committed without it, and the unit is tried alone, as undo() decides it (kept, with the reason).
// A database error stops the undo: the units after it wait for the next undo. How each unit ended is
// counted in `result`.
class UndoBatch {
public:
    // `size` 0: PostingBatch's default for the practice's engine.
    UndoBatch(platform::db::Connection &work, platform::db::Connection &practice, UndoResult &result, int size = 0);
    // Takes back what was not flushed: none of its units is undone.
    ~UndoBatch();
    UndoBatch(const UndoBatch &) = delete;
    UndoBatch &operator=(const UndoBatch &) = delete;

    // Takes the unit back in the batch; the batch ends by itself once full. Returns false once the undo
    // has stopped.
    bool add(const LedgerUnit &unit);
    // Ends the batch. Returns false once the undo has stopped.
    bool flush();

private:
    void open();
    void close();
    // The batch was taken back: its units are taken back again and committed.
    bool rewrite(std::vector<LedgerUnit> units);
    // A unit that could not go with a batch, in transactions of its own.
    bool undoAlone(const LedgerUnit &unit);
    void kept(const LedgerUnit &unit, const QString &why);
    void stop(const std::vector<LedgerUnit> &units, const QString &why);
    // Units whose undo reached the practice but not their record: the next open finishes them.
    void unfinished(const std::vector<LedgerUnit> &units, const QString &why);

    platform::db::Connection &work_;
    platform::db::Connection &practice_;
    UndoResult &result_;
    const std::size_t size_;
    PostingLedger ledger_;
    RecordingWriter writer_;
    std::unique_ptr<platform::db::Transaction> practiceTransaction_;
    std::vector<LedgerUnit> pending_;
    bool stopped_ = false;
};

}  // namespace posting
