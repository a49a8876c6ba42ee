#include "remittance/posting/EraPostingUndo.h"

#include "platform/ProgressReporter.h"
#include "remittance/posting/DuplicateRemittanceGuard.h"
#include "remittance/posting/FreedCharges.h"
#include "remittance/posting/KeptApartPosting.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/UndoBatch.h"

namespace posting {

UndoResult EraPostingUndo::undo(ProgressReporter *progress, const Prepare &prepare)
{
    UndoResult result;
    PostingClaim claim(practice_);
    if (!claim.take()) {
        result.busy = true;
        result.messages << PostingClaim::busyMessage();
        return result;
    }
    if (prepare) {
        if (const QString refused = prepare(); !refused.isEmpty()) {
            result.refused = true;
            result.messages << refused;
            return result;
        }
    }
    const platform::SystemClock systemClock;
    DuplicateRemittanceGuard guard(work_, listing_, clock_ ? *clock_ : systemClock);
    guard.beginUndo();
    PostingLedger ledger(work_);
    ledger.createMissing();
    result.messages << reconcilePosting(work_, practice_);
    const std::vector<LedgerUnit> units = ledger.units(LedgerUnit::Posted);
    if (units.empty()) {
        result.keptApart = KeptApartPosting::schemasOf(work_);
        if (!result.keptApart.isEmpty()) {
            result.messages << KeptApartPosting::message(work_, result.keptApart);
            return result;
        }
    }
    if (progress)
        progress->beginJob(int(units.size()));
    {
        UndoBatch batch(work_, practice_, result, unitsPerBatch_);
        for (auto it = units.rbegin(); it != units.rend(); ++it) {
            if (progress)
                progress->nextItem(QStringLiteral("Removing posted payments and adjustments."));
            if (!batch.add(*it))
                break;
        }
        batch.flush();
    }
    if (progress)
        progress->endJob();
    if (const QString problem = guard.endUndo(result.unitsUndone > 0); !problem.isEmpty())
        result.messages << problem;
    // Still in the turn: no posting comes between what is taken out and what is found freed.
    if (result.unitsUndone > 0)
        result.messages << FreedCharges(work_, listing_, practice_).toPostAgain();
    return result;
}

}  // namespace posting
