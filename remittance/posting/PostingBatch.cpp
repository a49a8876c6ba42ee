#include "remittance/posting/PostingBatch.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/PostingWorkStore.h"

#include <algorithm>

using platform::db::Error;
using platform::db::Savepoint;
using DbTransaction = platform::db::Transaction;

namespace posting {

namespace {

constexpr const char *WorkSavepoint = "posting_work";

// The practice has the unit but the working tables could not record it: the next open finds it.
QString notRecorded(const QString &why)
{
    return QStringLiteral("written, but not recorded in the remittance (%1); it is completed when the remittance "
                          "is opened again").arg(why);
}

QString messageOf(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

}  // namespace

int PostingBatch::defaultSize(const platform::db::Connection &practice)
{
    return practice.engine() == platform::db::Connection::Engine::Postgres ? ServerSize : FileSize;
}

PostingBatch::PostingBatch(platform::db::Connection &work, platform::db::Connection &practice, int size)
    : work_(work), practice_(practice), size_(std::size_t(size > 0 ? size : defaultSize(practice))), ledger_(work)
{
}

PostingBatch::~PostingBatch()
{
    close();
}

void PostingBatch::open()
{
    if (workTransaction_)
        return;
    // Write locks from the start: another workstation posting at the same time waits here rather
    // than failing half-way through a line.
    auto work = std::make_unique<DbTransaction>(work_, DbTransaction::Start::Writing);
    practiceTransaction_ = beginPractice(practice_);
    workTransaction_ = std::move(work);
}

std::unique_ptr<DbTransaction> PostingBatch::beginPractice(platform::db::Connection &practice)
{
    auto t = std::make_unique<DbTransaction>(practice, DbTransaction::Start::Writing);
    // On a server the batches of postings and undos at several workstations take turns, as an SQLite
    // file's write lock makes them: two batches adding to the same patients' balances in another order
    // would otherwise deadlock, and the server would end one of them.
    if (practice.engine() == platform::db::Connection::Engine::Postgres)
        practice.execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('remittance posting batch'))"));
    return t;
}

void PostingBatch::close()
{
    // Neither transaction committed: both roll back, the work folder's first.
    workTransaction_.reset();
    practiceTransaction_.reset();
}

bool PostingBatch::add(LedgerUnit unit, Write write, Marks marks, Settled settled)
{
    open();
    LedgerUnit given = unit;
    bool joined = false;
    try {
        joined = write(unit);
    } catch (...) {
        // Its writes may be part-way in the batch's transaction: none of them stays.
        rewrite();
        throw;
    }
    if (!joined) {
        // A unit that declines writes nothing; should it have written anyway, that is taken back.
        if (!unit.changes.empty())
            rewrite();
        return false;
    }
    // A unit that inserts no row is found in the practice, after a crash, by the values it set; a
    // later unit committed with it could set them again, so it ends its batch.
    const bool setsOnly = !unit.changes.empty()
        && std::none_of(unit.changes.begin(), unit.changes.end(),
                        [](const PracticeChange &c) { return c.action == PracticeChange::Action::Insert; });
    pending_.push_back({std::move(given), std::move(unit), std::move(write), std::move(marks), std::move(settled)});
    if (pending_.size() >= size_ || setsOnly)
        flush();
    return true;
}

void PostingBatch::rewrite()
{
    std::vector<Pending> units = std::move(pending_);
    pending_.clear();
    close();
    if (units.empty() && workWrites_.empty())
        return;
    // Written again as they were first written, against the practice as the batch found it.
    try {
        open();
        for (Pending &p : units) {
            p.unit = p.given;
            if (!p.write(p.unit))
                throw Error(QStringLiteral("it no longer posts as it did a moment before"));
        }
    } catch (const std::exception &e) {
        abandon(std::move(units),
                QStringLiteral("taken back with a line of its batch that failed, and not written again: ") + messageOf(e));
        return;
    }
    pending_ = std::move(units);
    flush();
}

void PostingBatch::writeWork(std::function<void()> write)
{
    if (!workTransaction_) {
        write();
        return;
    }
    workWrites_.push_back(std::move(write));
}

void PostingBatch::abandon(std::vector<Pending> units, const QString &why)
{
    std::vector<std::function<void()>> workWrites = std::move(workWrites_);
    workWrites_.clear();
    close();
    // The reasons already given for other lines of the batch stay: written now, each on its own.
    for (const auto &write : workWrites) {
        try {
            write();
        } catch (const Error &) {
            // As writeWork: the write holds nothing the posting needs.
        }
    }
    for (const Pending &p : units) {
        if (p.settled)
            p.settled(why);
    }
}

void PostingBatch::forget(const std::vector<Pending> &units)
{
    try {
        DbTransaction t(work_);
        for (const Pending &p : units) {
            if (p.unit.unitId > 0)
                ledger_.remove(p.unit.unitId);
        }
        t.commit();
    } catch (const Error &) {
        // Left "posting in progress": the next open finds nothing in the practice and forgets them.
    }
}

void PostingBatch::record(std::vector<Pending> &units)
{
    std::vector<const LedgerUnit *> recorded;
    int next = 0;
    for (Pending &p : units) {
        if (p.unit.changes.empty())
            continue;
        if (next == 0)
            next = ledger_.nextUnitId();
        p.unit.unitId = next++;
        recorded.push_back(&p.unit);
    }
    ledger_.begin(recorded);
}

void PostingBatch::flush()
{
    if (!workTransaction_)
        return;
    std::vector<Pending> units = std::move(pending_);
    pending_.clear();
    const std::vector<std::function<void()>> workWrites = std::move(workWrites_);
    workWrites_.clear();
    QString failure;
    try {
        for (const auto &write : workWrites) {
            Savepoint part(work_, WorkSavepoint);
            try {
                write();
                part.release();
            } catch (const Error &) {
                if (!part.rollback())
                    throw;
            }
        }
        record(units);
        workTransaction_->commit();
    } catch (const Error &e) {
        failure = e.message();
        noteRefusal(e);
    }
    workTransaction_.reset();
    if (failure.isEmpty()) {
        try {
            practiceTransaction_->commit();
        } catch (const Error &e) {
            failure = e.message();
            noteRefusal(e);
            practiceTransaction_.reset();
            forget(units);
        }
    }
    practiceTransaction_.reset();

    std::vector<QString> failures(units.size(), failure);
    if (failure.isEmpty())
        markPosted(units, failures);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].settled)
            units[i].settled(failures[i]);
    }
    // The units are settled with the server's reason; the posting stops on it.
    if (refused_) {
        const Error refused = *refused_;
        refused_.reset();
        throw refused;
    }
}

void PostingBatch::noteRefusal(const Error &e)
{
    if (e.isServerRefused() && !refused_)
        refused_ = e;
}

void PostingBatch::markPosted(const std::vector<Pending> &units, std::vector<QString> &failures)
{
    // Every unit's entry numbers and state at once, several to a statement.
    try {
        DbTransaction t(work_);
        std::vector<PostingWorkStore::PaymentEntry> payments;
        std::vector<std::pair<qint64, int>> adjustments;
        int first = 0, last = 0;
        for (const Pending &p : units) {
            if (p.unit.changes.empty())
                continue;
            if (p.unit.paymentEntry > 0)
                payments.push_back({p.unit.id2100, p.unit.id2110, p.unit.paymentEntry});
            adjustments.insert(adjustments.end(), p.unit.adjustmentEntries.begin(), p.unit.adjustmentEntries.end());
            if (p.unit.depositEntry > 0)
                PostingWorkStore(work_).setDepositId(p.unit.depositEntry);
            first = first == 0 ? p.unit.unitId : first;
            last = p.unit.unitId;
        }
        PostingWorkStore(work_).setPaymentEntries(payments);
        PostingWorkStore(work_).setAdjustmentEntries(adjustments);
        for (const Pending &p : units) {
            if (p.marks)
                p.marks();
        }
        if (first > 0)
            ledger_.setStates(first, last, LedgerUnit::Posted);
        t.commit();
        return;
    } catch (const Error &) {
        // Taken back: each unit is recorded on its own below.
    }
    // Each unit's record in a savepoint of its own: one that cannot be recorded stays "posting in
    // progress" without holding the others back.
    auto failed = [&](std::size_t i, const QString &why) {
        if (failures[i].isEmpty())
            failures[i] = units[i].unit.changes.empty() ? why : notRecorded(why);
    };
    try {
        DbTransaction t(work_);
        for (std::size_t i = 0; i < units.size(); ++i) {
            Savepoint part(work_, WorkSavepoint);
            try {
                if (!units[i].unit.changes.empty())
                    posting::markPosted(work_, units[i].unit, units[i].marks);
                else if (units[i].marks)
                    units[i].marks();
                part.release();
            } catch (const Error &e) {
                failed(i, e.message());
                if (!part.rollback())
                    throw;
            }
        }
        t.commit();
    } catch (const Error &e) {
        noteRefusal(e);
        for (std::size_t i = 0; i < units.size(); ++i)
            failed(i, e.message());
    }
}

}  // namespace posting
