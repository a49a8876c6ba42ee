#pragma once

#include "remittance/posting/EraPosting.h"
#include "remittance/posting/PostingBatch.h"
#include "remittance/posting/PostingPlanner.h"
#include "remittance/posting/PostingPracticeStore.h"
#include "remittance/posting/PostingWorkStore.h"

#include <QPair>
#include <QSet>

#include <functional>
#include <vector>

namespace posting {

// One posting of a reviewed remittance, as EraPosting runs it once the remittance is claimed: the
// deposit (made when the first line has something to write), per claim its denial note and each line
// the review marked postable, then the clearing of the deposit remainders. Each is a unit of the
// posting's batches (PostingBatch); how each unit ended is counted and told in the result.
class PostingRun {
public:
    PostingRun(platform::db::Connection &work, platform::db::Connection &practice, const platform::Clock &clock,
               const PostingSettings &settings, int linesPerBatch);
    PostingRun(const PostingRun &) = delete;
    PostingRun &operator=(const PostingRun &) = delete;

    // Runs the posting into the deposit `deposit` chose (DuplicateRemittanceGuard::checkPractice, in the
    // turn; never Refused here); call once. A database server's refusal (Error::isServerRefused)
    // stops it and is thrown, with what was committed before it in the practice and recorded.
    PostingResult run(ProgressReporter *progress, const DepositChoice &deposit = {});

private:
    // Reads the remittance's header and carrier (EraPosting has finished what a crash left). False, with the stop
    // message in the result, when the remittance cannot be posted.
    bool start();
    // Whether what the review held back as already paid is still paid, as the practice stands in the
    // posting's turn. False, with the stop message naming the lines, when a payment that held a line
    // back is gone (its posting undone since): nothing is written and the remittance is to be reviewed
    // again.
    bool reviewStillHolds();
    // The claim's denial note and its lines. False when the posting stops: there is no deposit.
    bool postClaim(const EraWorkClaim &claim);
    void postDeniedNote(const EraWorkClaim &claim);
    bool postLine(const EraWorkClaim &claim, const EraWorkLine &line);
    void writeLine(const EraWorkClaim &claim, const EraWorkLine &line, bool recheck);
    // The line's write: planned against its charge as the practice holds it now, then its transactions
    // and what they change, recorded in the unit. False, having written nothing, when a part of the
    // line cannot post.
    bool applyLine(const EraWorkClaim &claim, const EraWorkLine &line, bool recheck, LinePlan &plan, LedgerUnit &unit);
    // Whether the review's checks of the line are made again on its charge (PostingPlanner::recheck):
    // not for a reversal or a charge a reversal of this remittance names, as the review does not, nor
    // for a charge this posting already wrote to (the review weighed the remittance's lines together).
    bool rechecks(const EraWorkClaim &claim, const EraWorkLine &line) const;
    // The line planned against its charge as the practice holds it now, with `recheck` the review's
    // checks made again first.
    LinePlan planNow(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge, bool recheck) const;
    // Whether the review's checks made again leave the line nothing to write: another posting paid its
    // charge since the review.
    static bool paidSinceReview(const LinePlan &plan);
    // Makes the deposit when the remittance has none yet, in the batch of the line that needs it, and
    // only when that line still writes; false, with the stop message, when there is none to post into.
    bool haveDeposit(const EraWorkClaim &claim, const EraWorkLine &line, bool recheck);
    // Makes the deposit when the remittance has none yet, in a batch of its own; false, with the stop
    // message, when it could not be made.
    bool haveDeposit();
    // The deposit as one unit of the batch, left out when `paidMeanwhile` (given) finds, inside the
    // batch's transaction, that nothing is to be written; `alone` ends the batch with it.
    bool addDeposit(const std::function<bool()> &paidMeanwhile, bool alone);
    // Whether the line's payment was applied to its charge from the remittance's deposit, one keyed by
    // hand for the check (DepositChoice::Held), by the clerk: its money is in the practice. Told by the
    // charge: what the deposit applied to it is what the check's lines pay it (a reversal and its
    // correction together).
    bool paidByHandFromCheck(const EraWorkLine &line);
    // A line the review marked postable whose charge, found paid since, takes nothing of it: it gets
    // the verdict the review would give it now, and is not counted as posted or failed.
    void paidElsewhere(const EraWorkClaim &claim, const EraWorkLine &line, const LinePlan &plan);
    void clearDepositRemainders();
    // The remittance's payments in cents, rounded together so that the deposit's applications add up
    // to the check (Context::paymentCents).
    void roundPayments();
    // The check's money is on record in its deposit even when no line of it is posted (its charges were
    // paid before), unless an earlier posting of the remittance put it in one, or the deposit chosen
    // for it (DepositChoice: its own, or one keyed by hand) holds it.
    void recordCheck();
    // Names everything that carries money and was not posted: claims and lines the review refused,
    // provider-level adjustments, and what of the check is left applied to nothing.
    void tellNotPosted();
    void tellCausesCredit(const EraWorkClaim &claim, const EraWorkLine &line, const std::vector<Verdict> &verdicts);
    // A line that was not posted: counted, named in the messages, and its reason stored.
    void lineFailed(const EraWorkClaim &claim, const EraWorkLine &line, const QString &failure);
    // Adds a unit to the posting's batches (`alone`: in a batch of its own, committed before this
    // returns). A unit whose writes fail is taken back by the batch and settled with the failure, as
    // one whose batch fails later is. Returns whether the unit joined its batch.
    bool add(const LedgerUnit &unit, PostingBatch::Write write, PostingBatch::Marks marks,
             const PostingBatch::Settled &settled, bool alone = false);

    platform::db::Connection &workDb_;
    platform::db::Connection &practiceDb_;
    PostingWorkStore work_;
    PostingPracticeStore practice_;
    PostingBatch batch_;
    Context context_;
    DepositChoice deposit_;
    const PostingPlanner planner_{context_};
    PostingResult result_;
    std::vector<EraWorkClaim> claims_;
    // Lines whose earlier posting could not be settled are left alone until someone looks at them.
    QSet<QPair<int, int>> unsettled_;
    // Charges whose reversal in this remittance was not posted: their corrections wait with it.
    QSet<int> reversalsFailed_;
    // Charges a reversal claim of this remittance names, and charges this posting wrote to.
    QSet<int> reversedCharges_;
    QSet<int> chargesWritten_;
    // What the check's lines pay each charge, all together.
    QHash<int, Money> checkPaysCharge_;
    bool toldMissingCode_ = false;
};

}  // namespace posting
