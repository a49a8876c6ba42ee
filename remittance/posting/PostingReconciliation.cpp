#include "remittance/posting/PostingReconciliation.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/posting/RecordingWriter.h"

#include <algorithm>
#include <iterator>

namespace posting {

void recordPosted(platform::db::Connection &work, const LedgerUnit &unit, const std::function<void()> &more)
{
    platform::db::Transaction t(work);
    markPosted(work, unit, more);
    t.commit();
}

void markPosted(platform::db::Connection &work, const LedgerUnit &unit, const std::function<void()> &more)
{
    PostingWorkStore store(work);
    PostingLedger ledger(work);
    if (unit.depositEntry > 0)
        store.setDepositId(unit.depositEntry);
    if (unit.paymentEntry > 0)
        store.setPaymentEntry(unit.id2100, unit.id2110, unit.paymentEntry);
    for (const auto &[row, entry] : unit.adjustmentEntries)
        store.setAdjustmentEntry(row, entry);
    if (more)
        more();
    ledger.setState(unit.unitId, LedgerUnit::Posted);
}

void markUndone(platform::db::Connection &work, const std::vector<LedgerUnit> &units)
{
    PostingWorkStore store(work);
    std::vector<std::pair<int, int>> lines;
    std::vector<qint64> rows;
    std::vector<int> ids;
    for (const LedgerUnit &unit : units) {
        if (unit.depositEntry > 0)
            store.clearDepositId(unit.depositEntry);
        if (unit.paymentEntry > 0)
            lines.emplace_back(unit.id2100, unit.id2110);
        for (const auto &[row, entry] : unit.adjustmentEntries)
            rows.push_back(row);
        ids.push_back(unit.unitId);
    }
    store.clearPayments(lines);
    store.clearAdjustments(rows);
    PostingLedger(work).remove(ids);
}

void recordUndone(platform::db::Connection &work, const LedgerUnit &unit)
{
    platform::db::Transaction t(work);
    markUndone(work, {unit});
    t.commit();
}

QStringList reconcilePosting(platform::db::Connection &work, platform::db::Connection &practice)
{
    PostingLedger ledger(work);
    ledger.createMissing();
    RecordingWriter writer(practice);
    // Only the units a crash can leave behind are read with their changes: a posting's record may hold
    // thousands of posted ones.
    std::vector<LedgerUnit> open = ledger.units(LedgerUnit::InProgress);
    std::vector<LedgerUnit> undoing = ledger.units(LedgerUnit::Undoing);
    open.insert(open.end(), std::make_move_iterator(undoing.begin()), std::make_move_iterator(undoing.end()));
    std::sort(open.begin(), open.end(), [](const LedgerUnit &a, const LedgerUnit &b) { return a.unitId < b.unitId; });
    QStringList out;
    for (const LedgerUnit &u : open) {
        const RecordingWriter::Presence there = writer.presence(u.changes);
        if (there == RecordingWriter::Presence::Mixed) {
            out << QStringLiteral("The posting of %1 is only partly in the practice database; it was left as it is.").arg(u.name());
            continue;
        }
        const bool inPractice = there == RecordingWriter::Presence::All && !u.changes.empty();
        if (u.state == QLatin1String(LedgerUnit::InProgress)) {
            if (inPractice) {
                recordPosted(work, u);
                out << QStringLiteral("The posting of %1 was completed.").arg(u.name());
            } else {
                platform::db::Transaction t(work);
                ledger.remove(u.unitId);
                t.commit();
                out << QStringLiteral("The posting of %1 did not reach the practice database; it can be posted again.").arg(u.name());
            }
        } else if (u.state == QLatin1String(LedgerUnit::Undoing)) {
            if (inPractice) {
                platform::db::Transaction t(work);
                ledger.setState(u.unitId, LedgerUnit::Posted);
                t.commit();
                out << QStringLiteral("The undo of %1 did not reach the practice database; it is still posted.").arg(u.name());
            } else {
                recordUndone(work, u);
                out << QStringLiteral("The undo of %1 was completed.").arg(u.name());
            }
        }
    }
    return out;
}

QStringList reconcileUnlessPosting(platform::db::Connection &work, platform::db::Connection &practice)
{
    PostingClaim claim(practice);
    if (!claim.take())
        return {};
    return reconcilePosting(work, practice);
}

}  // namespace posting
