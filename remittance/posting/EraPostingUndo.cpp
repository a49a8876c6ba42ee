#include "remittance/posting/EraPostingUndo.h"

#include "platform/ProgressReporter.h"
#include "platform/db/Query.h"
#include "remittance/posting/DuplicateRemittanceGuard.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/RecordingWriter.h"

using platform::db::Error;

namespace posting {

namespace {

QString unitName(const LedgerUnit &u)
{
    switch (u.kind) {
    case LedgerUnit::Kind::Deposit: return QStringLiteral("The deposit");
    case LedgerUnit::Kind::Note: return QStringLiteral("The denial note of claim %1").arg(u.id2100);
    case LedgerUnit::Kind::Line: return QStringLiteral("Claim %1 line %2").arg(u.id2100).arg(u.id2110);
    case LedgerUnit::Kind::Finish: return QStringLiteral("The deposit remainders");
    }
    return QString();
}

}  // namespace

UndoResult EraPostingUndo::undo(ProgressReporter *progress)
{
    UndoResult result;
    PostingClaim claim(practice_);
    if (!claim.take()) {
        result.busy = true;
        result.messages << PostingClaim::busyMessage();
        return result;
    }
    PostingLedger ledger(work_);
    ledger.createMissing();
    result.messages << reconcilePosting(work_, practice_);
    std::vector<LedgerUnit> units = ledger.units(LedgerUnit::Posted);
    if (progress)
        progress->beginJob(int(units.size()));
    RecordingWriter writer(practice_);
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        const LedgerUnit &unit = *it;
        if (progress)
            progress->nextItem(QStringLiteral("Removing posted payments and adjustments."));
        try {
            {
                platform::db::Transaction t(work_);
                ledger.setState(unit.unitId, LedgerUnit::Undoing);
                t.commit();
            }
            QString why;
            bool undone = false;
            bool failed = false;
            try {
                platform::db::Transaction t(practice_, platform::db::Transaction::Start::Writing);
                undone = writer.undo(unit.changes, &why);
                if (undone)
                    t.commit();
            } catch (const Error &e) {
                why = e.message();
                failed = true;
            }
            if (!undone) {
                platform::db::Transaction t(work_);
                ledger.setState(unit.unitId, LedgerUnit::Posted);
                t.commit();
                ++result.unitsKept;
                result.messages << QStringLiteral("%1 was not removed: %2.").arg(unitName(unit), why);
                // The units are taken back the last first; after a failure the earlier ones wait for
                // the next undo, so each finds its values as it left them.
                if (failed)
                    break;
                continue;
            }
            recordUndone(work_, unit);
            ++result.unitsUndone;
        } catch (const Error &e) {
            ++result.unitsKept;
            result.messages << QStringLiteral("%1: %2 (finished when the remittance is opened again)").arg(unitName(unit), e.message());
            break;
        }
    }
    if (progress)
        progress->endJob();
    const platform::SystemClock systemClock;
    if (const QString problem = DuplicateRemittanceGuard(work_, listing_, clock_ ? *clock_ : systemClock).endUndo(result.unitsUndone > 0); !problem.isEmpty())
        result.messages << problem;
    return result;
}

}  // namespace posting
