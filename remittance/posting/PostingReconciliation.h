#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PostingLedger.h"

#include <QStringList>

#include <functional>

namespace posting {

// Marks a unit posted in the working tables: its deposit and entry numbers go where they belong and
// its record becomes "posted", with `more` (the credit rule's verdicts, the line's reason) when given.
// The caller holds the work-folder transaction.
void markPosted(platform::db::Connection &work, const LedgerUnit &unit, const std::function<void()> &more = {});
// markPosted in a work-folder transaction of its own.
void recordPosted(platform::db::Connection &work, const LedgerUnit &unit, const std::function<void()> &more = {});
// Marks units undone: their entry numbers are cleared and their records removed, several to a
// statement. The caller holds the work-folder transaction.
void markUndone(platform::db::Connection &work, const std::vector<LedgerUnit> &units);
// Marks a unit undone, in one transaction.
void recordUndone(platform::db::Connection &work, const LedgerUnit &unit);

// Finishes what a crash left between the practice database and the working tables, before anything
// else runs on a remittance: a unit left "posting in progress" whose changes are in the practice is
// recorded as posted (its entry numbers stored, nothing posted twice), one whose changes are not there
// is forgotten (its line posts again); a unit left "undo in progress" is recorded as undone when its
// rows are gone from the practice, else it stays posted. Units it cannot decide (some of their changes
// there, some not) are left as they are. Returns what it did, one line for each of these outcomes: the
// units it concerns counted by kind (service lines, denial notes, the deposit), their claims named
// while they are few, a single unit by its name.
QStringList reconcilePosting(platform::db::Connection &work, platform::db::Connection &practice);
// What runReconciled did: `busy` when another workstation held the posting turn (nothing was run or
// written then), else the lines of reconcilePosting.
struct TurnRun {
    bool busy = false;
    QStringList reconciled;
};
// Runs `step` (when given) in the practice's posting turn (PostingClaim), once what a crash left in the
// working tables is finished (reconcilePosting): the step works on the tables as the practice holds
// them, and no posting or undo comes between. The turn is let go on return; a caller that asks the
// clerk something does it after, never while holding the turn.
TurnRun runReconciled(platform::db::Connection &work, platform::db::Connection &practice,
                      const std::function<void()> &step = {});
// reconcilePosting, unless a posting or undo runs in the practice at this moment (PostingClaim): a
// unit it has in progress is not a crash's, and it finishes what a crash left itself.
QStringList reconcileUnlessPosting(platform::db::Connection &work, platform::db::Connection &practice);

}  // namespace posting
