/*
 * Settles the units whose ledger record still says a posting or an undo is under way, by asking
 * the practice database which of their changes it holds. That answer decides the state each record
 * in the working tables gets, and the corrections are written through the work connection.
 * runReconciled takes the posting turn, calls reconcilePosting and then the caller's step;
 * reconcilePosting hands finished units to recordPosted or recordUndone and groups all it met by
 * outcome. The helpers in the unnamed namespace turn those groups into one sentence per outcome.
 */
#include "remittance/posting/PostingReconciliation.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/posting/RecordingWriter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace posting {

void recordPosted(platform::db::Connection &work, const LedgerUnit &unit, const std::function<void()> &more)
{
    platform::db::Transaction t(work);
    markPosted(work, unit, more);
    t.commit();
}

// An entry number of 0 or less means the unit wrote no such row, so the working tables keep what
// they have there. The posted state goes in together with the entry numbers, which is why the
// caller's transaction must span the whole call: a unit marked posted without its numbers would no
// longer be picked up by reconcilePosting.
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

// Payment lines and adjustment rows are gathered over all units and cleared in one call each,
// while deposits are cleared one by one in the loop. Every unit's id is collected, even when it
// has no entry number to clear, so its record goes too.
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

namespace {

// What the reconciliation did to a unit; each is told in one sentence, "%1" naming its units.
enum class Outcome { PostingCompleted, PostingNotThere, PostingPartly, UndoNotThere, UndoCompleted };

// Fixes the order in which the outcomes are told. An outcome missing from this list would be
// dropped from the result without a word.
constexpr Outcome Outcomes[] = {Outcome::PostingCompleted, Outcome::PostingNotThere, Outcome::PostingPartly,
                                Outcome::UndoNotThere, Outcome::UndoCompleted};

QString sentence(Outcome outcome)
{
    switch (outcome) {
    case Outcome::PostingCompleted: return QStringLiteral("The posting of %1 was completed.");
    case Outcome::PostingNotThere:
        return QStringLiteral("The posting of %1 did not reach the practice database; it can be posted again.");
    case Outcome::PostingPartly:
        return QStringLiteral("The posting of %1 is only partly in the practice database; it was left as it is.");
    case Outcome::UndoNotThere: return QStringLiteral("The undo of %1 did not reach the practice database; it is still posted.");
    case Outcome::UndoCompleted: return QStringLiteral("The undo of %1 was completed.");
    }
    return QString();
}

// Claims are named while there are this many or fewer; more are counted.
constexpr std::size_t FewClaims = 10;

// "a", "a and b", "a, b and c".
QString listed(const QStringList &parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

// Expects at least one claim. The set has already merged duplicates and sorted the numbers, so ten
// claims are listed in ascending order and eleven become "11 claims".
QString claimsNamed(const std::set<int> &claims)
{
    if (claims.size() == 1)
        return QStringLiteral("claim %1").arg(*claims.begin());
    if (claims.size() > FewClaims)
        return QStringLiteral("%1 claims").arg(claims.size());
    QStringList numbers;
    for (int claim : claims)
        numbers << QString::number(claim);
    return QStringLiteral("claims ") + listed(numbers);
}

// The units of one outcome in a few words: one unit by its name ("claim 1 line 1"), several by kind,
// with their claims while those are few ("the deposit and 312 service lines of 40 claims"). A
// remittance of thousands of lines cut short is told in a line, not in thousands.
QString unitsNamed(const std::vector<const LedgerUnit *> &units)
{
    // A deposit unit and three lines, two in claim 4 and one in claim 9, give "the deposit and 3
    // service lines of claims 4 and 9": lines are counted singly, their claims once.
    if (units.size() == 1)
        return units.front()->name();
    bool deposit = false, remainders = false;
    int lines = 0, notes = 0;
    std::set<int> lineClaims, noteClaims;
    for (const LedgerUnit *u : units) {
        switch (u->kind) {
        case LedgerUnit::Kind::Deposit: deposit = true; break;
        case LedgerUnit::Kind::Finish: remainders = true; break;
        case LedgerUnit::Kind::Line:
            ++lines;
            lineClaims.insert(u->id2100);
            break;
        case LedgerUnit::Kind::Note:
            ++notes;
            noteClaims.insert(u->id2100);
            break;
        }
    }
    QStringList parts;
    if (deposit)
        parts << QStringLiteral("the deposit");
    if (lines > 0)
        parts << (lines == 1 ? QStringLiteral("1 service line") : QStringLiteral("%1 service lines").arg(lines))
                     + QStringLiteral(" of ") + claimsNamed(lineClaims);
    if (notes > 0)
        parts << (notes == 1 ? QStringLiteral("the denial note") : QStringLiteral("%1 denial notes").arg(notes))
                     + QStringLiteral(" of ") + claimsNamed(noteClaims);
    if (remainders)
        parts << QStringLiteral("the deposit remainders");
    return listed(parts);
}

}  // namespace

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
    // Puts the two states back into one sequence by unit id, so units are handled and named in
    // that order whichever query they came from.
    std::sort(open.begin(), open.end(), [](const LedgerUnit &a, const LedgerUnit &b) { return a.unitId < b.unitId; });
    // Holds pointers into `open`, which must not grow, shrink or be reordered from here on.
    std::map<Outcome, std::vector<const LedgerUnit *>> done;
    // Each unit is settled in a transaction of its own, so if the run stops halfway the settled
    // ones stay settled and the rest are found again next time.
    for (const LedgerUnit &u : open) {
        const RecordingWriter::Presence there = writer.presence(u.changes);
        if (there == RecordingWriter::Presence::Mixed) {
            done[Outcome::PostingPartly].push_back(&u);
            continue;
        }
        // A unit with no recorded changes counts as not in the practice, whatever presence answers
        // for an empty list: its posting is forgotten, or its undo completed.
        const bool inPractice = there == RecordingWriter::Presence::All && !u.changes.empty();
        if (u.state == QLatin1String(LedgerUnit::InProgress)) {
            if (inPractice) {
                recordPosted(work, u);
                done[Outcome::PostingCompleted].push_back(&u);
            } else {
                // Removing the record is enough here, since markPosted stores the entry numbers
                // along with the posted state and a unit still in progress has none to clear.
                platform::db::Transaction t(work);
                ledger.remove(u.unitId);
                t.commit();
                done[Outcome::PostingNotThere].push_back(&u);
            }
        } else if (u.state == QLatin1String(LedgerUnit::Undoing)) {
            // Changes still all there mean the undo took nothing back. The entry numbers are still
            // in the working tables, because markUndone clears them along with the record, so only
            // the state has to be set back.
            if (inPractice) {
                platform::db::Transaction t(work);
                ledger.setState(u.unitId, LedgerUnit::Posted);
                t.commit();
                done[Outcome::UndoNotThere].push_back(&u);
            } else {
                recordUndone(work, u);
                done[Outcome::UndoCompleted].push_back(&u);
            }
        }
    }
    QStringList out;
    for (const Outcome outcome : Outcomes) {
        if (const auto it = done.find(outcome); it != done.end())
            out << sentence(outcome).arg(unitsNamed(it->second));
    }
    return out;
}

TurnRun runReconciled(platform::db::Connection &work, platform::db::Connection &practice, const std::function<void()> &step)
{
    PostingClaim claim(practice);
    if (!claim.take())
        return {true, {}};
    // The reconciliation runs while the result is built, so it is finished before `step` starts.
    TurnRun run{false, reconcilePosting(work, practice)};
    if (step)
        step();
    return run;
}

// Drops the busy flag: an empty list means either that the turn was taken or that nothing was left
// to finish.
QStringList reconcileUnlessPosting(platform::db::Connection &work, platform::db::Connection &practice)
{
    return runReconciled(work, practice).reconciled;
}

}  // namespace posting
