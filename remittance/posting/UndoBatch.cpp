#include "remittance/posting/UndoBatch.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingBatch.h"
#include "remittance/posting/PostingReconciliation.h"

#include <algorithm>

using platform::db::Error;
using DbTransaction = platform::db::Transaction;

namespace posting {

namespace {

// A unit's name at the start of a message: "The deposit", "Claim 12 line 3".
QString unitName(const LedgerUnit &u)
{
    QString name = u.name();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

std::vector<int> idsOf(const std::vector<LedgerUnit> &units)
{
    std::vector<int> ids;
    ids.reserve(units.size());
    for (const LedgerUnit &u : units)
        ids.push_back(u.unitId);
    return ids;
}

// A unit that inserted no row is found, after a crash, by the values it set.
bool setsOnly(const LedgerUnit &unit)
{
    return !unit.changes.empty()
        && std::none_of(unit.changes.begin(), unit.changes.end(),
                        [](const PracticeChange &c) { return c.action == PracticeChange::Action::Insert; });
}

}  // namespace

UndoBatch::UndoBatch(platform::db::Connection &work, platform::db::Connection &practice, UndoResult &result, int size)
    : work_(work), practice_(practice), result_(result),
      size_(std::size_t(size > 0 ? size : PostingBatch::defaultSize(practice))), ledger_(work), writer_(practice)
{
}

UndoBatch::~UndoBatch()
{
    close();
}

void UndoBatch::open()
{
    if (!practiceTransaction_)
        practiceTransaction_ = PostingBatch::beginPractice(practice_);
}

void UndoBatch::close()
{
    practiceTransaction_.reset();
}

void UndoBatch::kept(const LedgerUnit &unit, const QString &why)
{
    ++result_.unitsKept;
    result_.messages << QStringLiteral("%1 was not removed: %2.").arg(unitName(unit), why);
}

void UndoBatch::stop(const std::vector<LedgerUnit> &units, const QString &why)
{
    for (const LedgerUnit &u : units)
        kept(u, why);
    stopped_ = true;
}

void UndoBatch::unfinished(const std::vector<LedgerUnit> &units, const QString &why)
{
    for (const LedgerUnit &u : units) {
        ++result_.unitsKept;
        result_.messages << QStringLiteral("%1: %2 (finished when the remittance is opened again)").arg(unitName(u), why);
    }
    stopped_ = true;
}

bool UndoBatch::add(const LedgerUnit &unit)
{
    if (stopped_)
        return false;
    QString error;
    bool whole = false;
    try {
        open();
        whole = writer_.undoGrouped(unit.changes);
    } catch (const Error &e) {
        error = e.message();
    }
    if (whole) {
        pending_.push_back(unit);
        // As in the posting, a unit found again by the values it set ends its batch.
        return pending_.size() >= size_ || setsOnly(unit) ? flush() : true;
    }
    // Taken back part-way: the batch goes back to where it began, and its other units are taken back
    // again and committed.
    std::vector<LedgerUnit> units = std::move(pending_);
    pending_.clear();
    close();
    if (!rewrite(std::move(units)))
        return false;
    if (!error.isEmpty()) {
        // The units before it stay posted until the next undo, so each finds its values as it left them.
        stop({unit}, error);
        return false;
    }
    return undoAlone(unit);
}

bool UndoBatch::rewrite(std::vector<LedgerUnit> units)
{
    if (units.empty())
        return true;
    try {
        open();
        for (const LedgerUnit &u : units) {
            if (!writer_.undoGrouped(u.changes))
                throw Error(QStringLiteral("it no longer comes back as it did a moment before"));
        }
    } catch (const Error &e) {
        close();
        stop(units, QStringLiteral("taken back with a unit of its batch that could not be removed, and not removed again: ")
                        + e.message());
        return false;
    }
    pending_ = std::move(units);
    return flush();
}

bool UndoBatch::flush()
{
    if (!practiceTransaction_)
        return !stopped_;
    const std::vector<LedgerUnit> units = std::move(pending_);
    pending_.clear();
    if (units.empty()) {
        close();
        return !stopped_;
    }
    const std::vector<int> ids = idsOf(units);
    // "Undo in progress" is committed before the practice: a crash between the two is finished by the
    // next open, which finds the units' rows in the practice or not.
    try {
        DbTransaction t(work_, DbTransaction::Start::Writing);
        ledger_.setStates(ids, LedgerUnit::Undoing);
        t.commit();
    } catch (const Error &e) {
        close();
        stop(units, e.message());
        return false;
    }
    try {
        practiceTransaction_->commit();
        close();
    } catch (const Error &e) {
        close();
        try {
            DbTransaction t(work_);
            ledger_.setStates(ids, LedgerUnit::Posted);
            t.commit();
        } catch (const Error &) {
            // Left "undo in progress": the next open finds the rows in the practice and keeps them posted.
        }
        stop(units, e.message());
        return false;
    }
    try {
        DbTransaction t(work_);
        markUndone(work_, units);
        t.commit();
    } catch (const Error &e) {
        unfinished(units, e.message());
        return false;
    }
    result_.unitsUndone += int(units.size());
    return true;
}

bool UndoBatch::undoAlone(const LedgerUnit &unit)
{
    try {
        {
            DbTransaction t(work_);
            ledger_.setState(unit.unitId, LedgerUnit::Undoing);
            t.commit();
        }
        QString why;
        bool undone = false;
        bool failed = false;
        try {
            open();
            undone = writer_.undo(unit.changes, &why);
            if (undone)
                practiceTransaction_->commit();
        } catch (const Error &e) {
            why = e.message();
            failed = true;
        }
        close();
        if (!undone) {
            DbTransaction t(work_);
            ledger_.setState(unit.unitId, LedgerUnit::Posted);
            t.commit();
            if (failed)
                stop({unit}, why);
            else
                kept(unit, why);
            return !failed;
        }
        recordUndone(work_, unit);
        ++result_.unitsUndone;
        return true;
    } catch (const Error &e) {
        unfinished({unit}, e.message());
        return false;
    }
}

}  // namespace posting
