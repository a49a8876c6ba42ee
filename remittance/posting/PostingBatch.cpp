#include "remittance/posting/PostingBatch.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingReconciliation.h"

#include <algorithm>

using platform::db::Error;
using platform::db::Savepoint;
using platform::db::Transaction;

namespace posting {

namespace {

constexpr const char *UnitSavepoint = "posting_unit";
constexpr const char *BatchLost = "the database ended the posting's transaction after an error on another line";

// The practice has the unit but the working tables could not record it: the next open finishes it.
QString notRecorded(const QString &why)
{
    return QStringLiteral("written, but not recorded in the remittance (%1); it is completed when the remittance "
                          "is opened again").arg(why);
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
    // Neither transaction committed: both roll back, the work folder's first.
    workTransaction_.reset();
    practiceTransaction_.reset();
}

void PostingBatch::open()
{
    if (workTransaction_)
        return;
    // Write locks from the start: another workstation posting at the same time waits here rather
    // than failing half-way through a line.
    auto work = std::make_unique<Transaction>(work_, Transaction::Start::Writing);
    auto practice = std::make_unique<Transaction>(practice_, Transaction::Start::Writing);
    // On a server the batches of postings at several workstations take turns, as an SQLite file's
    // write lock makes them: two batches adding to the same patients' balances in another order would
    // otherwise deadlock, and the server would end one of them.
    if (practice_.engine() == platform::db::Connection::Engine::Postgres)
        practice_.execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('remittance posting batch'))"));
    workTransaction_ = std::move(work);
    practiceTransaction_ = std::move(practice);
    // Units are numbered from the ledger as this batch finds it.
    nextUnitId_ = 0;
}

bool PostingBatch::add(LedgerUnit unit, const Write &write, Marks marks, Settled settled)
{
    open();
    Savepoint practicePart(practice_, UnitSavepoint);
    Savepoint workPart(work_, UnitSavepoint);
    bool joined = false;
    try {
        joined = write(unit);
        if (joined) {
            if (!unit.changes.empty()) {
                if (nextUnitId_ == 0)
                    nextUnitId_ = ledger_.nextUnitId();
                unit.unitId = nextUnitId_++;
                ledger_.begin(unit);
            }
            workPart.release();
            practicePart.release();
        }
    } catch (...) {
        // Either rollback failing leaves the unit's writes, or its record, part of the batch.
        const bool workBack = workPart.rollback();
        const bool practiceBack = practicePart.rollback();
        if (!workBack || !practiceBack)
            abandon(QString::fromLatin1(BatchLost));
        throw;
    }
    if (!joined) {
        if (!workPart.rollback() || !practicePart.rollback())
            abandon(QString::fromLatin1(BatchLost));
        return false;
    }
    // A unit that inserts no row is found in the practice, after a crash, by the values it set; a
    // later unit committed with it could set them again, so it ends its batch.
    const bool setsOnly = !unit.changes.empty()
        && std::none_of(unit.changes.begin(), unit.changes.end(),
                        [](const PracticeChange &c) { return c.action == PracticeChange::Action::Insert; });
    pending_.push_back({std::move(unit), std::move(marks), std::move(settled)});
    if (pending_.size() >= size_ || setsOnly)
        flush();
    return true;
}

void PostingBatch::writeWork(const std::function<void()> &write)
{
    if (!workTransaction_) {
        write();
        return;
    }
    Savepoint part(work_, UnitSavepoint);
    try {
        write();
        part.release();
    } catch (...) {
        if (!part.rollback())
            abandon(QString::fromLatin1(BatchLost));
        throw;
    }
}

void PostingBatch::abandon(const QString &why)
{
    std::vector<Pending> units = std::move(pending_);
    pending_.clear();
    workTransaction_.reset();
    practiceTransaction_.reset();
    for (const Pending &p : units) {
        if (p.settled)
            p.settled(why);
    }
}

void PostingBatch::forget(const std::vector<Pending> &units)
{
    try {
        Transaction t(work_);
        for (const Pending &p : units) {
            if (p.unit.unitId > 0)
                ledger_.remove(p.unit.unitId);
        }
        t.commit();
    } catch (const Error &) {
        // Left "posting in progress": the next open finds nothing in the practice and forgets them.
    }
}

void PostingBatch::flush()
{
    if (!workTransaction_)
        return;
    std::vector<Pending> units = std::move(pending_);
    pending_.clear();
    QString failure;
    try {
        workTransaction_->commit();
    } catch (const Error &e) {
        failure = e.message();
    }
    workTransaction_.reset();
    if (failure.isEmpty()) {
        try {
            practiceTransaction_->commit();
        } catch (const Error &e) {
            failure = e.message();
            practiceTransaction_.reset();
            forget(units);
        }
    }
    practiceTransaction_.reset();

    std::vector<QString> failures(units.size(), failure);
    if (failure.isEmpty()) {
        // Each unit's record in a savepoint of its own: one that cannot be recorded stays "posting in
        // progress" without holding the others back.
        auto failed = [&](std::size_t i, const QString &why) {
            if (failures[i].isEmpty())
                failures[i] = units[i].unit.changes.empty() ? why : notRecorded(why);
        };
        try {
            Transaction t(work_);
            for (std::size_t i = 0; i < units.size(); ++i) {
                Savepoint part(work_, UnitSavepoint);
                try {
                    if (!units[i].unit.changes.empty())
                        markPosted(work_, units[i].unit, units[i].marks);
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
            for (std::size_t i = 0; i < units.size(); ++i)
                failed(i, e.message());
        }
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].settled)
            units[i].settled(failures[i]);
    }
}

}  // namespace posting
