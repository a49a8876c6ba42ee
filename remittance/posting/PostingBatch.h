#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PostingLedger.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {
class Transaction;
}

namespace posting {

// Applies the posting's units to the practice database a batch at a time, in one practice transaction
// and one work-folder transaction. A unit is there whole or not at all: when one fails part-way, the
// batch is taken back and its other units written again and committed without it (a unit's write
// runs again then, so it keeps what it needs until the batch ends). A batch ends by recording its
// units "posting in progress" in the work folder, several to a statement, and committing the work
// folder first, so that every unit in the practice has its record, then the practice, and then
// recording the units "posted" with their entry numbers; a crash between the commits is finished by
// reconcilePosting. Three commits a batch instead of three a unit: each commit waits for the disk.
class PostingBatch {
public:
    // Writes the unit's rows and amounts, recording them in the unit's changes. Returns false to drop
    // the unit, having written nothing (it is not settled). May run again on a unit as first given
    // while its batch is open.
    using Write = std::function<bool(LedgerUnit &)>;
    // Work-folder writes that go with the unit's "posted" record (verdicts, the line's reason).
    using Marks = std::function<void()>;
    // Told how the unit ended once its batch is over: an empty failure when it is posted.
    using Settled = std::function<void(const QString &failure)>;

    // How many units a batch holds when not told: enough that the commits cost little next to the
    // units' own writes. On a server each batch holds the posting lock every workstation's batches
    // take turns on; an SQLite file waits for the disk at each commit, and a batch holds its write
    // lock for a fraction of a second.
    static constexpr int ServerSize = 50;
    static constexpr int FileSize = 500;
    static int defaultSize(const platform::db::Connection &practice);
    // A practice transaction of a batch, a posting's or an undo's: write locks from the start, and on
    // a server the turn every workstation's batches take.
    static std::unique_ptr<platform::db::Transaction> beginPractice(platform::db::Connection &practice);

    // `size` 0: the default for the practice's engine.
    PostingBatch(platform::db::Connection &work, platform::db::Connection &practice, int size = 0);
    // Takes back what was not flushed: none of its units is in either database.
    ~PostingBatch();
    PostingBatch(const PostingBatch &) = delete;
    PostingBatch &operator=(const PostingBatch &) = delete;

    // Runs `write` for the unit inside the batch. A unit that changed nothing still has its marks
    // stored with the batch. Returns whether the unit joined the batch; `settled` is then called when
    // the batch ends (the batch ends by itself once full). Throws, having taken back whatever the unit
    // wrote (and ended the batch with the units before it), when the unit failed.
    bool add(LedgerUnit unit, Write write, Marks marks, Settled settled);
    // Ends the batch: commits it and settles each of its units. A database server's refusal
    // (Error::isServerRefused) settles them with its reason and is then thrown: the posting stops.
    void flush();
    // A work-folder write that belongs to no unit (a line's reason for failing): with the open batch's
    // records when it ends, or now when no batch is open. A failure takes back only it and is not
    // told: the write holds nothing the posting needs.
    void writeWork(std::function<void()> write);

private:
    struct Pending {
        LedgerUnit given;   // as first given, for writing it again
        LedgerUnit unit;    // as written
        Write write;
        Marks marks;
        Settled settled;
    };

    void open();
    // Takes back both transactions: nothing of the batch is in either database.
    void close();
    // A unit failed part-way: the batch is taken back, its other units written again and committed.
    void rewrite();
    // The batch could not go on: nothing of it is in either database; its units are told `why`.
    void abandon(std::vector<Pending> units, const QString &why);
    // Numbers the units that changed something and records them "posting in progress".
    void record(std::vector<Pending> &units);
    // Records committed units "posted"; `failures` gets the reason of each that could not be.
    void markPosted(const std::vector<Pending> &units, std::vector<QString> &failures);
    void forget(const std::vector<Pending> &units);

    platform::db::Connection &work_;
    platform::db::Connection &practice_;
    const std::size_t size_;
    PostingLedger ledger_;
    std::unique_ptr<platform::db::Transaction> workTransaction_;
    std::unique_ptr<platform::db::Transaction> practiceTransaction_;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> workWrites_;
    // The first refusal of a database server met while the batch ended, thrown once it is settled.
    std::optional<platform::db::Error> refused_;
    void noteRefusal(const platform::db::Error &e);
};

}  // namespace posting
