#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PostingLedger.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::db {
class Transaction;
}

namespace posting {

// Applies the posting's units to the practice database a batch at a time. Each unit's writes run in a
// savepoint of the batch's practice transaction, so a unit is there whole or not at all, and its record
// "posting in progress" goes into the batch's work-folder transaction. A batch ends by committing the
// work folder first, so that every unit in the practice has its record, then the practice, and then
// recording the units "posted" with their entry numbers; a crash between the commits is finished by
// reconcilePosting. Three commits a batch instead of three a unit: each commit waits for the disk.
class PostingBatch {
public:
    // Writes the unit's rows and amounts, recording them in the unit's changes. Returns false to drop
    // the unit (it wrote nothing and is not settled).
    using Write = std::function<bool(LedgerUnit &)>;
    // Work-folder writes that go with the unit's "posted" record (verdicts, the line's reason).
    using Marks = std::function<void()>;
    // Told how the unit ended once its batch is over: an empty failure when it is posted.
    using Settled = std::function<void(const QString &failure)>;

    // How many units a batch holds when not told: enough that the commits cost little next to the
    // units' own writes. On a PostgreSQL server fewer than the 64 subtransactions a session tracks in
    // memory before every other session's snapshots slow down (each unit's savepoint that writes is
    // one); an SQLite file waits for the disk at each commit, and a batch holds its write lock for a
    // fraction of a second.
    static constexpr int ServerSize = 50;
    static constexpr int FileSize = 200;
    static int defaultSize(const platform::db::Connection &practice);

    // `size` 0: the default for the practice's engine.
    PostingBatch(platform::db::Connection &work, platform::db::Connection &practice, int size = 0);
    // Takes back what was not flushed: none of its units is in either database.
    ~PostingBatch();
    PostingBatch(const PostingBatch &) = delete;
    PostingBatch &operator=(const PostingBatch &) = delete;

    // Runs `write` for the unit inside the batch. A unit that changed nothing still has its marks
    // stored with the batch. Returns whether the unit joined the batch; `settled` is then called when
    // the batch ends (the batch ends by itself once full). Throws platform::db::Error, having taken
    // back whatever the unit wrote, when the unit failed.
    bool add(LedgerUnit unit, const Write &write, Marks marks, Settled settled);
    // Ends the batch: commits it and settles each of its units.
    void flush();
    // Runs a work-folder write that belongs to no unit (a line's reason for failing): inside the open
    // batch in a savepoint of its own, so that a failure takes back only it and leaves the batch's
    // transaction usable (a database server refuses every later statement of a transaction in which
    // one failed), or on its own when no batch is open. Throws platform::db::Error.
    void writeWork(const std::function<void()> &write);

private:
    struct Pending {
        LedgerUnit unit;
        Marks marks;
        Settled settled;
    };

    void open();
    // The batch could not go on: nothing of it is in either database; its units are told `why`.
    void abandon(const QString &why);
    void forget(const std::vector<Pending> &units);

    platform::db::Connection &work_;
    platform::db::Connection &practice_;
    const std::size_t size_;
    PostingLedger ledger_;
    std::unique_ptr<platform::db::Transaction> workTransaction_;
    std::unique_ptr<platform::db::Transaction> practiceTransaction_;
    std::vector<Pending> pending_;
    int nextUnitId_ = 0;   // 0 until the batch has read the ledger's numbers
};

}  // namespace posting
