/*
 * Runs one posting from start to end and words its outcome for the user. post takes the practice's
 * posting claim, runs the caller's checks around a reconciliation of the working tables, has the
 * duplicate guard mark the row, settles the deposit, and only then lets PostingRun write. Once the
 * guard has let the posting through, every way out passes endPosting, so the mark in the list is
 * settled whether the run succeeds, is refused or throws.
 */
#include "remittance/posting/EraPosting.h"

#include "remittance/posting/DuplicateRemittanceGuard.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/PostingRun.h"

namespace posting {

QString PostingResult::summary() const
{
    // A stopped posting reports its reason alone; the counts are not looked at.
    if (!stopMessage.isEmpty())
        return stopMessage;
    QString text;
    // The first case that fits gives the opening, and the later sentences are added to it. With
    // none posted, 2 failed and 4 posted before, the text begins "Nothing was posted. 2 line(s)
    // were not posted."; the 4 go unmentioned, because that case is reached only when nothing
    // failed, waits or was held back.
    if (linesPosted > 0)
        text = QStringLiteral("Posted %1 line(s).").arg(linesPosted);
    else if (linesFailed > 0 || linesWaiting > 0 || linesNotPosted > 0)
        text = QStringLiteral("Nothing was posted.");
    else if (linesPostedBefore > 0)
        text = QStringLiteral("Nothing was posted: the %1 line(s) the review marked postable have nothing left to post "
                              "(posted before).").arg(linesPostedBefore);
    else
        text = QStringLiteral("Nothing was posted: the review marked no line postable.");
    if (linesFailed > 0)
        text += QStringLiteral(" %1 line(s) were not posted.").arg(linesFailed);
    if (linesWaiting > 0)
        text += QStringLiteral(" %1 line(s) of reversals and their corrections wait for the carrier's Payment Takeback Code "
                               "(ERA 835 Setup); review again once it is set.").arg(linesWaiting);
    if (linesNotPosted > 0)
        text += QStringLiteral(" %1 line(s) of reversals and their corrections were not posted: the carrier's Apply Reversals "
                               "is off (ERA 835 Setup).").arg(linesNotPosted);
    if (applied() && linesWithMoneyLeft > 0)
        text += QStringLiteral(" %1 line(s) carrying payments were not posted (named below).").arg(linesWithMoneyLeft);
    if (adjustmentsToEnterByHand > 0)
        text += QStringLiteral(" %1 provider-level adjustment(s) of the check are not posted: enter them by hand (named "
                               "below).").arg(adjustmentsToEnterByHand);
    if (claimsToEnterByHand > 0)
        text += QStringLiteral(" %1 claim(s) carry money no service line carries, which is not posted: enter it by hand "
                               "(named below).").arg(claimsToEnterByHand);
    if (!complete())
        text += QStringLiteral(" The remittance is not marked applied.");
    return text;
}

namespace {

PostingResult stopped(const DuplicateRemittanceGuard::Check &check)
{
    PostingResult out;
    out.stopMessage = check.message;
    out.duplicate = true;
    out.needsConfirmation = check.verdict == DuplicateRemittanceGuard::Verdict::Ask;
    return out;
}

}  // namespace

PostingResult EraPosting::post(const PostingSettings &settings, ProgressReporter *progress, const InTurn &inTurn,
                               const Prepare &prepare)
{
    // Declared first and so destroyed last: the claim object outlives every step below, on each
    // return and on an exception.
    PostingClaim claim(practice_);
    if (!claim.take()) {
        PostingResult busy;
        busy.stopMessage = PostingClaim::busyMessage();
        return busy;
    }
    if (prepare) {
        // A refusal here comes before the reconciliation, so there are no messages of it to hand
        // on.
        if (const QString refused = prepare(); !refused.isEmpty()) {
            PostingResult out;
            out.stopMessage = refused;
            return out;
        }
    }
    // Before the review: a line whose undo reached the practice but not the working tables would
    // otherwise be reviewed as still posted, and left out.
    const QStringList reconciled = reconcilePosting(work_, practice_);
    if (inTurn) {
        // Runs after the reconciliation and so sees the corrected working tables. Its refusal
        // still carries the reconciliation's messages, since that work has been done.
        if (const QString refused = inTurn(); !refused.isEmpty()) {
            PostingResult out;
            out.stopMessage = refused;
            out.messages = reconciled;
            return out;
        }
    }
    DuplicateRemittanceGuard guard(work_, listing_, clock_);
    const DuplicateRemittanceGuard::Check check = guard.beginPosting(settings.duplicateConfirmed);
    // Leaving without endPosting is right here: the guard claims the row only when it answers
    // Post.
    if (check.verdict != DuplicateRemittanceGuard::Verdict::Post) {
        PostingResult out = stopped(check);
        out.messages = reconciled;
        return out;
    }
    PostingResult result;
    try {
        // Which deposit the check goes into: decided once, here, in the turn.
        if (const DepositChoice deposit = guard.checkPractice(practice_, settings.dataVersion);
            deposit.kind == DepositChoice::Kind::Refused) {
            // Assigned and not returned, so that control still reaches endPosting, which takes the
            // fresh mark off the row when no work folder records a posting. Passing Refused also
            // keeps needsConfirmation false, as confirming would not change the choice of deposit.
            result = stopped({DuplicateRemittanceGuard::Verdict::Refused, deposit.message});
        } else {
            result = PostingRun(work_, practice_, clock_, settings, linesPerBatch_).run(progress, deposit);
        }
    } catch (...) {
        // The text it returns is dropped, because the exception passed on tells the caller more.
        guard.endPosting();
        throw;
    }
    if (const QString problem = guard.endPosting(); !problem.isEmpty())
        result.messages << problem;
    // Still in the turn: an undo at another workstation cannot come between the posting and its mark.
    if (settings.marksApplied && result.stopMessage.isEmpty()) {
        // Works both ways: a posting that is not complete clears the flag, even if an earlier one
        // had set it.
        if (const QString problem = guard.markApplied(result.complete()); !problem.isEmpty())
            result.messages << problem;
    }
    // The reconciliation's messages go first, in the order things happened.
    result.messages = reconciled + result.messages;
    return result;
}

}  // namespace posting
