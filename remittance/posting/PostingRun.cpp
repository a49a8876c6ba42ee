/*
 * Takes a reviewed remittance from the work database and writes its deposit, denial notes and line
 * transactions to the practice. The shared state is filled first (header, carrier, claims, charges
 * under reversal, payments in cents), because posting a line reads it. Each write goes to the
 * batch as a unit with up to three closures: the write itself, the marks left in the work tables,
 * and a callback that hears how the unit ended and does the counting and telling. A line is
 * planned inside its write, on the charge as read at that moment, and the deposit it needs is
 * added just before it. A missing deposit ends the loop over the claims; the remainders are still
 * cleared and the money left over still named.
 */
#include "remittance/posting/PostingRun.h"

#include "platform/ProgressReporter.h"
#include "remittance/posting/CheckIdentity.h"
#include "remittance/posting/PartsInCents.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingTexts.h"

#include <algorithm>
#include <memory>

using platform::db::Error;

namespace posting {

namespace {

// Shared by run(), when the header names a deposit the practice does not hold, and addDeposit(),
// when none could be made.
const QString NoDeposit = QStringLiteral("EOB was not posted. Unable to find Deposit.");

// A reason as the end of a sentence: with one full stop, whether or not the reason has its own.
QString sentence(const QString &reason)
{
    return reason.endsWith(QLatin1Char('.')) ? reason : reason + QLatin1Char('.');
}

// Describes a line's unit in one text. The amounts follow the order of the plan's transactions, so
// a payment of 80 and an adjustment of 20 appear as two amounts parted by a slash. The deposit
// number comes from the header, so the deposit must be known before this is called.
QString identityOf(const EraWorkHeader &h, const EraWorkLine &line, const EraWorkClaim &claim, const LinePlan &plan)
{
    QStringList amounts;
    for (const Transaction &t : plan.transactions)
        amounts << t.amount.format(2);
    return QStringLiteral("deposit %1, charge %2, amounts %3, payer %4")
        .arg(h.depositId)
        .arg(line.chargeEntry)
        .arg(amounts.join(QLatin1Char('/')))
        .arg(claim.clmSeq);
}

// Why the review left a claim or line out: its reason, or, where the review gave none, what its
// status says and what to do. Nothing left out is ever named without a reason.
QString whyNotPostable(const QString &status, const QString &reason)
{
    // A reason made of blanks counts as none; a real one is returned untrimmed.
    if (!reason.trimmed().isEmpty())
        return reason;
    if (status.trimmed().isEmpty())
        return QStringLiteral("it has not been reviewed; review the remittance again, then post");
    return QStringLiteral("the review marked it \"%1\" without a reason; review the remittance again, then post")
        .arg(status.trimmed());
}

// What of a claim's payment (CLP04) its service lines do not carry, to the cent: all of it for a claim
// paid at claim level only. Lines carrying more than the claim pays leave none of it (the deposit's
// remainder tells what that does to the check).
Money claimMoneyWithoutLine(const EraWorkClaim &claim)
{
    Money lines;
    for (const EraWorkLine &line : claim.lines)
        lines += line.payment;
    // Rounded once, after the subtraction, so that fractions of a cent in the lines do not add up
    // to a false remainder. A claim paying 100 with lines of 60 and 30 leaves 10.
    const Money left = (claim.totalPayment - lines).roundedToCents();
    // A remainder of the other sign means the lines carry more than the claim: 100 less lines of
    // 120 gives -20, returned as zero. For a takeback of -100 with lines of -60, the -40 has the
    // claim's own sign and is kept.
    return left.isNegative() == claim.totalPayment.isNegative() ? left : Money();
}

}  // namespace

// Both connections are held by reference and must outlive the run. planner_ is built from context_
// in its member initializer, before this body runs, so context_ has to stay declared ahead of it
// in the class.
PostingRun::PostingRun(platform::db::Connection &work, platform::db::Connection &practice, const platform::Clock &clock,
                       const PostingSettings &settings, int linesPerBatch)
    : workDb_(work), practiceDb_(practice), work_(work), practice_(practice, clock, settings.dataVersion),
      batch_(work, practice, linesPerBatch)
{
    context_.options = settings.options;
    context_.postingDate = settings.postingDate;
    context_.updateClaimStatusDenied = settings.updateClaimStatusDenied;
}

PostingResult PostingRun::run(ProgressReporter *progress, const DepositChoice &deposit)
{
    deposit_ = deposit;
    // A remittance that cannot start returns here, before the batch has been given any unit.
    if (!start())
        return result_;
    // Zero means no deposit yet and passes: one is made when a line needs it, or by recordCheck().
    // Another number, from an earlier posting or the deposit chosen for this run, must still exist
    // in the practice.
    if (context_.header.depositId != 0 && !practice_.depositExists(context_.header.depositId)) {
        result_.stopMessage = NoDeposit;
        clearDepositRemainders();
        return result_;
    }
    // Loaded once and not changed afterwards. The closures given to the batch hold references to
    // these claims and lines and may run after the method that made them has returned, so adding
    // to or reloading this vector during the posting would leave them dangling.
    claims_ = work_.claims();
    // What the remittance's postings wrote is its own, whichever deposit holds it.
    for (const EraWorkClaim &claim : claims_) {
        for (const EraWorkLine &line : claim.lines) {
            // Summed by charge over all claims: a reversal of -80 and its correction of 60 on one
            // charge give -20. paidByHandFromCheck() compares this sum with what the deposit
            // applied.
            checkPaysCharge_[line.chargeEntry] += line.payment;
            if (line.paymentEntry > 0)
                practice_.addOwnEntry(line.paymentEntry);
            for (const EraWorkAdjustment &row : line.adjustments) {
                if (row.entryNumber > 0)
                    practice_.addOwnEntry(row.entryNumber);
            }
        }
    }
    if (!reviewStillHolds())
        return result_;
    // Gathered from all claims before the first is posted, so that rechecks() knows a charge is
    // under reversal even when the correction stands ahead of the reversal in the remittance.
    for (const EraWorkClaim &claim : claims_) {
        if (claim.reversal()) {
            for (const EraWorkLine &line : claim.lines)
                reversedCharges_.insert(line.chargeEntry);
        }
    }
    // Units still marked in progress belong to lines whose earlier posting has no known end.
    // postLine() refuses these lines, since posting them again could write them twice.
    for (const LedgerUnit &u : PostingLedger(workDb_).units(LedgerUnit::InProgress))
        unsettled_.insert({u.id2100, u.id2110});
    if (progress)
        progress->beginJob(int(claims_.size()));
    // Has to precede the loop, as it fills the cents in the context the planner was built from.
    roundPayments();
    // False from postClaim() means there is no deposit to post into, so the remaining claims are
    // not tried. A line that merely fails does not end the loop.
    for (const EraWorkClaim &claim : claims_) {
        if (progress)
            progress->nextItem(QStringLiteral("Posting 835 Content."));
        if (!postClaim(claim))
            break;
    }
    // After a stop for want of a deposit, making one for the check is not tried again.
    if (result_.stopMessage.isEmpty())
        recordCheck();
    // Being a unit of its own, this first flushes what the last lines left in the batch. The
    // lines' outcomes are therefore settled before tellNotPosted() reads what the deposit has
    // unapplied; swapping the two would report on unfinished work.
    clearDepositRemainders();
    tellNotPosted();
    if (progress)
        progress->endJob();
    return result_;
}

bool PostingRun::start()
{
    // Comes ahead of the ledger reads, deposits() further down and units() in run().
    PostingLedger(workDb_).createMissing();
    context_.header = work_.header();
    if (context_.header.insuranceCode.isEmpty()) {
        result_.stopMessage = QStringLiteral("Unable to post EOB, Insurance Company Unknown");
        return false;
    }
    context_.carrier = practice_.carrier(context_.header.insuranceCode);
    context_.codes = practice_.codes();
    // The carrier is checked before a held deposit is taken over below, so a remittance that
    // cannot be posted does not get that deposit written to its header.
    if (!context_.carrier.found) {
        result_.stopMessage = QStringLiteral("Could not find specified insurance code. ") + context_.header.insuranceCode;
        return false;
    }
    // A deposit keyed by hand for the check takes its payments: the remittance keeps it as its deposit.
    if (deposit_.kind == DepositChoice::Kind::Held) {
        // Set in memory for this run and in the work tables for later ones. With a number in the
        // header, addDeposit() returns at once and makes no second deposit.
        context_.header.depositId = deposit_.entry;
        work_.setDepositId(deposit_.entry);
    }
    // Only the deposits the remittance's postings made are its own: what the clerk applied by hand
    // from its deposit is another copy's payment of the check, and is not paid again.
    practice_.setCheck({CheckIdentity::keyOf(context_.header.checkNumber), context_.header.paymentAmount,
                        PostingLedger(workDb_).deposits(), {}});
    return true;
}

// Compares what the review held back as paid with each charge as it reads now, for the claims that
// would post. One line no longer paid is enough to stop the whole run, not just that line.
bool PostingRun::reviewStillHolds()
{
    QStringList stale;
    for (const EraWorkClaim &claim : claims_) {
        if (!PostingPlanner::postsClaim(claim))
            continue;
        for (const EraWorkLine &line : claim.lines) {
            if (PostingPlanner::heldAsPaid(line) && !PostingPlanner::stillPaid(claim, line, practice_.charge(line.chargeEntry)))
                stale << QStringLiteral("%1 line %2 (charge %3)").arg(claim.patientControl.trimmed()).arg(line.id2110).arg(line.chargeEntry);
        }
    }
    if (stale.isEmpty())
        return true;
    // Counted before the list is cut, so the message gives the true total: with 13 stale lines it
    // says 13, names ten and ends with "and 3 more".
    const qsizetype count = stale.size();
    constexpr qsizetype Named = 10;
    if (count > Named)
        stale = stale.mid(0, Named) << QStringLiteral("and %1 more").arg(count - Named);
    result_.reviewOutOfDate = true;
    result_.stopMessage = QStringLiteral("Nothing was posted: the review is out of date. It held back %1 line(s) as already "
                                         "paid whose payment is no longer in the practice (a posting was undone since the "
                                         "review): %2. Review the remittance again, then post.")
                              .arg(count)
                              .arg(stale.join(QStringLiteral(", ")));
    return false;
}

// The common way into the batch. `settled` may be called here, when the write throws, or later,
// when the batch ends; callers must be ready for both. An empty text tells them the unit
// succeeded.
bool PostingRun::add(const LedgerUnit &unit, PostingBatch::Write write, PostingBatch::Marks marks,
                     const PostingBatch::Settled &settled, bool alone)
{
    // Kept outside the try: an error thrown while earlier units are being committed must not be
    // settled as a failure of this one.
    if (alone)
        batch_.flush();
    try {
        // `write` and `marks` are moved away and must not be used after this. `settled` is passed
        // on unmoved because the handlers below still need it.
        const bool joined = batch_.add(unit, std::move(write), std::move(marks), settled);
        if (alone)
            batch_.flush();
        return joined;
    } catch (const Error &e) {
        // A server that refuses the work (a full disk, a right not granted) refuses every line alike:
        // the posting stops, with what the batch committed before in the practice, and says so.
        if (e.isServerRefused())
            throw;
        settled(e.message());
    } catch (const platform::MoneyOverflow &e) {
        // An amount too large for Money fails its own unit; the posting goes on with the next.
        settled(QString::fromUtf8(e.what()));
    }
    return false;
}

bool PostingRun::postClaim(const EraWorkClaim &claim)
{
    // Counted ahead of the test for whether the claim posts, so waiting lines are included even
    // when the claim is held back.
    for (const EraWorkLine &line : claim.lines) {
        if (PostingPlanner::waitsForTakebackCode(claim, line))
            ++result_.linesWaiting;
    }
    // Also ahead of that test: a denied claim with no line to post can still get its note. The
    // note is written to a claim of the practice, so one without a claim number is passed over.
    if (planner_.wantsDeniedNote(claim) && claim.claimNumber > 0)
        postDeniedNote(claim);
    // True here means go on with the next claim, not that something was posted.
    if (!PostingPlanner::postsClaim(claim))
        return true;
    for (const EraWorkLine &line : claim.lines) {
        if (PostingPlanner::postsLine(line) && !postLine(claim, line))
            return false;
    }
    return true;
}

void PostingRun::postDeniedNote(const EraWorkClaim &claim)
{
    LedgerUnit unit;
    unit.kind = LedgerUnit::Kind::Note;
    unit.id2100 = claim.id2100;
    // The two-text form of arg() fills both places in one pass, so a percent sign and digit inside
    // the chart are not taken for a placeholder.
    unit.identity = QStringLiteral("claim %1, chart %2, check %3").arg(claim.claimNumber).arg(claim.chart, context_.header.checkNumber);
    add(unit, [this, &claim](LedgerUnit &u) {
        // The present comment and documentation are read inside the write, so the note is planned
        // on what the practice holds when the write runs, a repeat included.
        const DeniedNote note = planner_.planDeniedNote(claim, practice_.claimComment(claim.claimNumber, claim.chart),
                                                        practice_.claimDocumentation(claim.claimNumber, claim.chart));
        practice_.writeDeniedNote(claim, note, u.changes);
        return true;
    }, {}, [this, patientControl = claim.patientControl](const QString &failure) {
        // A note that fails leaves a message only. It is not counted as a failed line and does not
        // keep the claim's lines from posting.
        if (!failure.isEmpty())
            result_.messages << QStringLiteral("The denial note of %1 was not written: %2").arg(patientControl, failure);
    });
}

// Returns false only when there is no deposit to post into. A line that is refused or fails is
// reported and still returns true, so the claim's other lines get their turn.
bool PostingRun::postLine(const EraWorkClaim &claim, const EraWorkLine &line)
{
    if (!planner_.hasWork(line)) {
        ++result_.linesPostedBefore;
        // No plan is made for a line without work, so the verdicts are rebuilt from the stored
        // rows. Adjustments held back for causing a credit are thus named again on each posting,
        // not just on the one that first held them back.
        std::vector<Verdict> heldBack;
        for (std::size_t i = 0; i < line.adjustments.size(); ++i) {
            const EraWorkAdjustment &row = line.adjustments[i];
            if (row.entryNumber < 1 && row.reason == QLatin1String(texts::CausesCredit))
                heldBack.push_back({int(i), false, row.status, row.reason, row.amountToApply});
        }
        tellCausesCredit(claim, line, heldBack);
        return true;
    }
    // The refusals come before the deposit, so a line that will not be posted does not cause one
    // to be made. A reversal is exempt from the second test, which holds its correction back.
    // `recheck` is worked out once and handed to both the deposit and the line, so both decide on
    // the same terms.
    if (unsettled_.contains({line.id2100, line.id2110}))
        lineFailed(claim, line, QStringLiteral("an earlier posting of this line is unfinished"));
    else if (!claim.reversal() && reversalsFailed_.contains(line.chargeEntry))
        lineFailed(claim, line, QStringLiteral("its reversal in this remittance was not posted; the two post together"));
    else if (const bool recheck = rechecks(claim, line); !haveDeposit(claim, line, recheck))
        return false;
    else
        writeLine(claim, line, recheck);
    return true;
}

void PostingRun::writeLine(const EraWorkClaim &claim, const EraWorkLine &line, bool recheck)
{
    // Filled by the write, read by the marks once the batch is committed.
    const auto plan = std::make_shared<LinePlan>();
    // Shared pointers, because the marks and the callback may run after this method has returned.
    // `wrote` tells a line that changed the practice from one that went through with nothing to
    // change.
    const auto wrote = std::make_shared<bool>(false);
    LedgerUnit unit;
    unit.kind = LedgerUnit::Kind::Line;
    unit.id2100 = line.id2100;
    unit.id2110 = line.id2110;
    // The write may run again while the batch is open (PostingBatch): it holds what it needs, and
    // decides as it did the first time whether to make the review's checks again.
    const bool joined = add(unit, [this, &claim, &line, recheck, plan, wrote](LedgerUnit &u) {
        // False leaves the unit out of the batch; the reason stays in the plan and is told at the
        // end of this method.
        if (!applyLine(claim, line, recheck, *plan, u))
            return false;
        *wrote = !u.changes.empty();
        return true;
    },
    // Verdicts and the line's reason go with the entry numbers, in the same work transaction.
    [this, &line, plan] {
        for (const Verdict &v : plan->verdicts)
            work_.setVerdict(line.adjustments[std::size_t(v.adjustmentIndex)], v);
        // lineFailed() stores its reason behind this prefix, so a line that now posts loses the
        // old failure, while reasons given by the review do not match and stay.
        if (line.reason.startsWith(QLatin1String(texts::PostingFailed)))
            work_.setLineReason(line.id2100, line.id2110, QString());
        // Reached when the payment was found already applied but the line still had something else
        // to write, such as an adjustment. It follows the clearing above, so that the new verdict
        // is not wiped.
        if (plan->recheck.similarPayment)
            work_.setLineVerdict(line.id2100, line.id2110, QString::fromLatin1(texts::CanNotBePosted),
                                 QString::fromLatin1(texts::SimilarPayment));
    },
    [this, &claim, &line, wrote, plan](const QString &why) {
        if (why.isEmpty()) {
            // A unit that ended well without changing the practice counts as posted before, not as
            // posted now.
            ++(*wrote ? result_.linesPosted : result_.linesPostedBefore);
            tellCausesCredit(claim, line, plan->verdicts);
        } else {
            lineFailed(claim, line, why);
        }
    });
    // The flag keeps this to one message per run: forty lines lacking the same code would
    // otherwise repeat it forty times.
    if (plan->missingPaymentCode && !toldMissingCode_) {
        toldMissingCode_ = true;
        result_.messages << QStringLiteral("The insurance %1 has no Default Payment Code, so its payments cannot be "
                                           "posted. Choose one in the ERA Autopost Adjustment List and post again.")
                                .arg(context_.header.insuranceCode);
    }
    // Lines whose write declined are told here, from the plan it left behind. The two cases
    // exclude each other, since paidSinceReview() requires a plan without failures.
    if (!joined && !plan->failures.isEmpty())
        lineFailed(claim, line, plan->failures.join(QStringLiteral("; ")));
    else if (!joined && paidSinceReview(*plan))
        paidElsewhere(claim, line, *plan);
}

// The answer changes as the run goes on, because applyLine() adds to chargesWritten_. Of two lines
// on one charge the first is checked again and, once it has written, the second is not. That is
// why the result is passed along as a value instead of being asked for again inside a write that
// may be repeated.
bool PostingRun::rechecks(const EraWorkClaim &claim, const EraWorkLine &line) const
{
    return !claim.reversal() && !reversedCharges_.contains(line.chargeEntry) && !chargesWritten_.contains(line.chargeEntry);
}

LinePlan PostingRun::planNow(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge, bool recheck) const
{
    // Another copy of this check paid the charge: whatever the line is (a reversal, its correction), the
    // check does not pay it again. Charges this posting wrote to were weighed together by the review.
    const bool copyPaid = charge.paidByCheckCopy != 0 && !chargesWritten_.contains(line.chargeEntry);
    // A copy's payment forces the checks even where `recheck` is false, as for a reversal. With
    // neither, the empty result lets the line be planned as the review left it.
    const LineRecheck found = recheck || copyPaid ? PostingPlanner::recheck(claim, line, charge) : LineRecheck{};
    LinePlan plan;
    // When the charge is complete for the payer or was paid by a copy, the plan keeps no
    // transactions and no failures, only the recheck. That is the form paidSinceReview()
    // recognises.
    if (!found.completeForPayer && found.paidByCheckCopy == 0) {
        plan = planner_.planLine(claim, PostingPlanner::rechecked(line, found), charge);
        const std::vector<Verdict> verdicts = PostingPlanner::recheckVerdicts(line, found);
        plan.verdicts.insert(plan.verdicts.end(), verdicts.begin(), verdicts.end());
    }
    // Set after planning, because assigning planLine()'s result replaces the whole plan.
    plan.recheck = found;
    return plan;
}

bool PostingRun::paidSinceReview(const LinePlan &plan)
{
    // All three must hold. If a similar payment was found but an adjustment of the line can still
    // be written, the plan writes and the answer is false: the line posts what is left of it.
    return plan.recheck.changes() && plan.failures.isEmpty() && !plan.writesPractice();
}

bool PostingRun::applyLine(const EraWorkClaim &claim, const EraWorkLine &line, bool recheck, LinePlan &plan,
                           LedgerUnit &unit)
{
    // Read in the batch's transaction, under the write lock every posting's batches take turns on:
    // whether the charge can still take the line is decided on what the other postings committed.
    const Charge charge = practice_.charge(line.chargeEntry);
    plan = planNow(claim, line, charge, recheck);
    if (!plan.failures.isEmpty())
        return false;   // all or nothing: a line with a part that cannot post writes nothing
    if (paidSinceReview(plan))
        return false;
    // Marked only when something will be written, so a line that changes nothing does not exempt
    // later lines on the charge from being checked again.
    if (plan.writesPractice())
        chargesWritten_.insert(line.chargeEntry);
    unit.identity = identityOf(context_.header, line, claim, plan);
    // The entry numbers come back in the order of plan.transactions, and the loop below pairs the
    // two lists by position.
    const std::vector<int> entries = practice_.postLine(plan.transactions, charge, plan.allowedAmount, context_.header,
                                                        context_.postingDate, unit.changes);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Registered at once, so that later reads in this run count the entry as the remittance's
        // own.
        practice_.addOwnEntry(entries[i]);
        const Transaction &t = plan.transactions[i];
        // A negative index marks the payment. With entries 901 and 902 and indexes -1 and 2, 901
        // becomes the payment entry and 902 is recorded against the posting row of the line's
        // third adjustment.
        if (t.adjustmentIndex < 0)
            unit.paymentEntry = entries[i];
        else
            unit.adjustmentEntries.emplace_back(line.adjustments[std::size_t(t.adjustmentIndex)].postingRow, entries[i]);
    }
    return true;
}

bool PostingRun::haveDeposit(const EraWorkClaim &claim, const EraWorkLine &line, bool recheck)
{
    // In the batch of the line, so that the line's charge is read once more under the same write lock:
    // when another posting paid it since the review, the line writes nothing and no deposit is made.
    return addDeposit([this, &claim, &line, recheck] {
        // The same planning applyLine() does next, with the same `recheck`, so the deposit is left
        // out on the same grounds on which the line would write nothing.
        return paidSinceReview(planNow(claim, line, practice_.charge(line.chargeEntry), recheck));
    }, false);
}

bool PostingRun::haveDeposit()
{
    // With no function to ask, the deposit is made unconditionally, and it is committed before
    // this returns.
    return addDeposit({}, true);
}

bool PostingRun::addDeposit(const std::function<bool()> &paidMeanwhile, bool alone)
{
    // After the first success later lines return here, so one deposit serves the whole remittance.
    if (context_.header.depositId != 0)
        return true;
    LedgerUnit unit;
    unit.kind = LedgerUnit::Kind::Deposit;
    // The write may run again while the batch is open: it holds what it needs.
    const auto nothingToWrite = std::make_shared<bool>(false);
    const auto whyNot = std::make_shared<QString>();
    add(unit, [this, paidMeanwhile, nothingToWrite](LedgerUnit &u) {
        *nothingToWrite = paidMeanwhile && paidMeanwhile();
        // Leaves the deposit out of the batch; the flag tells the code after add() that this was a
        // choice and not a failure.
        if (*nothingToWrite)
            return false;
        u.depositEntry = practice_.insertDeposit(context_.header, context_.carrier, context_.postingDate, u.changes);
        practice_.addOwnDeposit(u.depositEntry);
        u.identity = QStringLiteral("deposit %1, check %2, amount %3")
                         .arg(u.depositEntry).arg(context_.header.checkNumber, context_.header.paymentAmount.format(2));
        // Set inside the write, because the line that follows, possibly in the same uncommitted
        // batch, posts into this number and puts it in its identity.
        context_.header.depositId = u.depositEntry;
        return true;
    }, {}, [this, whyNot](const QString &failure) {
        if (!failure.isEmpty()) {
            result_.messages << failure;
            *whyNot = failure;
            // The batch can fail after this method has returned true. With the number back at
            // zero, the next line that needs a deposit makes a new one and does not post into one
            // that was rolled back.
            context_.header.depositId = 0;
        }
    }, alone);
    // Nothing to write counts as success even without a deposit: the caller goes on to the line,
    // which finds its charge paid and is reported as such. Otherwise the deposit must also be
    // found in the practice, not just numbered in the header.
    if (*nothingToWrite || (context_.header.depositId != 0 && practice_.depositExists(context_.header.depositId)))
        return true;
    // The database's reason (a full disk, a refused right) is told with it, the first time, once.
    result_.stopMessage = NoDeposit;
    // The callback has already put the reason among the messages. It is moved from there to the
    // stop message so that it is not told twice.
    if (!whyNot->isEmpty()) {
        result_.messages.removeOne(*whyNot);
        result_.stopMessage += QLatin1Char('\n') + whyNot->trimmed();
    }
    return false;
}

// A failure here is only a message; the lines committed before it stay posted.
void PostingRun::clearDepositRemainders()
{
    LedgerUnit unit;
    unit.kind = LedgerUnit::Kind::Finish;
    unit.identity = QStringLiteral("deposit remainders");
    add(unit, [this](LedgerUnit &u) {
        practice_.clearDepositRemainders(u.changes);
        return true;
    }, {}, [this](const QString &failure) {
        if (!failure.isEmpty())
            result_.messages << QStringLiteral("Deposit remainders were not cleared: ") + failure;
    }, true);
}

// All lines take part, those that will not post included, since the rounding is shared over the
// whole check. Both loops must visit claims and lines in the same order, because the cents are
// matched by position: if the first claim has three lines, cents[3] belongs to the second claim's
// first line.
void PostingRun::roundPayments()
{
    std::vector<Money> payments;
    for (const EraWorkClaim &claim : claims_) {
        for (const EraWorkLine &line : claim.lines)
            payments.push_back(line.payment);
    }
    const std::vector<Money> cents = partsInCents(payments);
    std::size_t i = 0;
    for (const EraWorkClaim &claim : claims_) {
        for (const EraWorkLine &line : claim.lines)
            context_.paymentCents.insert({line.id2100, line.id2110}, cents[i++]);
    }
}

void PostingRun::recordCheck()
{
    // A deposit already known holds the check, and a check of zero has no money to record.
    if (context_.header.depositId != 0 || context_.header.paymentAmount.isZero())
        return;
    // Working tables whose claims are all another chart prefix's have nothing of the check to keep.
    const bool ownClaims = std::any_of(claims_.begin(), claims_.end(), [](const EraWorkClaim &claim) {
        return claim.reason != QLatin1String(texts::PrefixMismatch);
    });
    // These are the entries as loaded at the start. Any found while the header has no deposit come
    // from an earlier posting, and a new deposit would record the same check twice.
    const bool postedBefore = std::any_of(claims_.begin(), claims_.end(), [](const EraWorkClaim &claim) {
        return std::any_of(claim.lines.begin(), claim.lines.end(), [](const EraWorkLine &line) {
            return line.paymentEntry > 0 || std::any_of(line.adjustments.begin(), line.adjustments.end(),
                                                        [](const EraWorkAdjustment &row) { return row.entryNumber > 0; });
        });
    });
    // With no claims at all `ownClaims` is false too, so an empty remittance makes no deposit.
    if (!ownClaims || postedBefore)
        return;
    // The result is not needed: on failure the stop message is already set.
    haveDeposit();
}

void PostingRun::tellCausesCredit(const EraWorkClaim &claim, const EraWorkLine &line, const std::vector<Verdict> &verdicts)
{
    for (const Verdict &v : verdicts) {
        // The list can hold verdicts of other kinds, as writeLine() passes all of the plan's.
        if (v.postingReason != QLatin1String(texts::CausesCredit))
            continue;
        const EraWorkAdjustment &row = line.adjustments[std::size_t(v.adjustmentIndex)];
        result_.notPosted << QStringLiteral("%1 line %2: adjustment %3-%4 of %5 not posted: it would leave the charge in credit "
                                            "(When Adjustment Causes Credit is \"%6\").")
                                 .arg(claim.patientControl.trimmed()).arg(line.id2110).arg(row.groupCode, row.reasonCode,
                                                                                          row.amount.format(2),
                                                                                          context_.options.whenAdjustmentCausesCredit);
    }
}

// Works in two passes. The first names the reversals kept out by the carrier's setting and
// collects their charges; the second needs that set complete to explain a correction wherever it
// stands. Statuses and reasons are those loaded at the start, so what this run itself found or
// failed is told in the messages, not here.
void PostingRun::tellNotPosted()
{
    const QString carrier = context_.header.insuranceCode;
    // Charges whose reversal the carrier's setting kept out: their corrections stay out with them.
    QSet<int> reversalsOff;
    for (const EraWorkClaim &claim : claims_) {
        if (claim.reversal() && claim.status != QLatin1String(texts::CanBePosted)
            && claim.reason == QLatin1String(texts::NonPayment)) {
            for (const EraWorkLine &line : claim.lines) {
                // A reversal line with no payment and only zero adjustments takes nothing back, so
                // leaving it out loses nothing worth naming.
                const bool moves = !line.payment.isZero()
                    || std::any_of(line.adjustments.begin(), line.adjustments.end(),
                                   [](const EraWorkAdjustment &row) { return !row.amount.isZero(); });
                if (line.paymentEntry > 0 || !moves)
                    continue;
                reversalsOff.insert(line.chargeEntry);
                ++result_.linesNotPosted;
                ++result_.linesWithMoneyLeft;
                result_.notPosted << QStringLiteral("%1 line %2: reversal of %3 not posted: Apply Reversals is off for the "
                                                    "carrier %4 (ERA 835 Setup).")
                                         .arg(claim.patientControl.trimmed()).arg(line.id2110).arg(line.payment.format(2), carrier);
            }
        }
    }
    for (const EraWorkClaim &claim : claims_) {
        if (claim.reason == QLatin1String(texts::PrefixMismatch) || (claim.reversal() && claim.reason == QLatin1String(texts::NonPayment)))
            continue;   // another chart prefix's, or named above
        const bool claimPosts = PostingPlanner::postsClaim(claim);
        // Money of a claim that does not post is gathered into one message, but counted by part. A
        // refused claim paying 100 with lines of 50 and 30 gives one message of 100 and adds three
        // to linesWithMoneyLeft: two lines and the 20 no line carries.
        Money claimMoney;
        for (const EraWorkLine &line : claim.lines) {
            // Already posted, without money, or waiting for a takeback code, which postClaim() has
            // counted.
            if (line.paymentEntry > 0 || line.payment.isZero() || PostingPlanner::waitsForTakebackCode(claim, line))
                continue;
            if (!claimPosts) {
                claimMoney += line.payment;
                ++result_.linesWithMoneyLeft;
                continue;
            }
            // Taken apart from the other reasons, because a line whose payment is already in the
            // practice may still count as one to post for its adjustments, while its money from
            // this check stays over.
            const bool paid = line.reason == QLatin1String(texts::SimilarPayment) || line.reason == QLatin1String(texts::CompleteForPayer);
            if (PostingPlanner::postsLine(line) && !paid)
                continue;   // posted now, or failed and named with its reason
            if (paid && paidByHandFromCheck(line))
                continue;   // in the practice: applied by hand from the check's own deposit
            ++result_.linesWithMoneyLeft;
            const QString where = QStringLiteral("%1 line %2: payment of %3 not posted: ")
                                      .arg(claim.patientControl.trimmed()).arg(line.id2110).arg(line.payment.format(2));
            // Tested ahead of `paid`: for a correction, the missing reversal is the cause to name,
            // even if its charge also reads as paid.
            if (reversalsOff.contains(line.chargeEntry)) {
                ++result_.linesNotPosted;
                result_.notPosted << where + QStringLiteral("it corrects a payment whose reversal was not posted (Apply Reversals "
                                                            "is off for the carrier %1, ERA 835 Setup).").arg(carrier);
            } else if (paid) {
                // When no check is found, the bracket is left out and the sentence still closes
                // properly.
                const QStringList checks = practice_.checksThatPaid(line.chargeEntry, context_.header.depositId);
                result_.notPosted << where + QStringLiteral("its charge was already paid")
                                       + (checks.isEmpty() ? QString() : QStringLiteral(" (check %1)").arg(checks.join(QStringLiteral(", "))))
                                       + QLatin1Char('.');
            } else {
                result_.notPosted << where + sentence(whyNotPostable(line.status, line.reason));
            }
        }
        // Posting is by service line: what of the claim's payment no line carries (all of it for a
        // claim paid at claim level only) stays in the deposit.
        if (const Money unlined = claimMoneyWithoutLine(claim); !unlined.isZero()) {
            if (!claimPosts) {
                claimMoney += unlined;
                ++result_.linesWithMoneyLeft;
            } else {
                // The claim's lines do post, so the part without a line gets its own count and
                // message here and is not added to claimMoney.
                ++result_.claimsToEnterByHand;
                result_.notPosted << QStringLiteral("%1 (chart %2, claim %3): %4 of the claim's payment of %5 is carried by no "
                                                    "service line and is not posted: enter it by hand.")
                                         .arg(claim.patientControl.trimmed(), claim.chart,
                                              claim.claimNumber > 0 ? QString::number(claim.claimNumber)
                                                                    : QStringLiteral("not found: it has no line to find it by"),
                                              unlined.format(2), claim.totalPayment.format(2));
            }
        }
        // Parts that cancel out, such as 50 and -50, leave zero and give no message, though each
        // was counted above.
        if (!claimMoney.isZero())
            result_.notPosted << QStringLiteral("%1: payment of %2 not posted: %3")
                                     .arg(claim.patientControl.trimmed(), claimMoney.format(2), sentence(whyNotPostable(claim.status, claim.reason)));
    }
    for (const PostingWorkStore::ProviderAdjustment &p : work_.providerAdjustments()) {
        if (p.amount.isZero())
            continue;
        ++result_.adjustmentsToEnterByHand;
        result_.notPosted << QStringLiteral("Provider-level adjustment %1%2 of %3 not posted: provider-level adjustments are "
                                            "not posted; enter it by hand.")
                                 .arg(p.reasonCode, p.reference.isEmpty() ? QString() : QLatin1Char(' ') + p.reference,
                                      p.amount.format(2));
    }
    // Without a deposit there is no balance to report. The amount is read from the practice, not
    // worked out from the messages above, so it also shows money applied by hand.
    if (context_.header.depositId != 0) {
        const Money unapplied = practice_.depositUnapplied(context_.header.depositId);
        if (!unapplied.isZero())
            result_.notPosted << QStringLiteral("Of check %1 (%2), %3 is applied to nothing: it stays unapplied in deposit %4.")
                                     .arg(context_.header.checkNumber, context_.header.paymentAmount.roundedToCents().format(2),
                                          unapplied.format(2))
                                     .arg(context_.header.depositId);
    }
}

bool PostingRun::paidByHandFromCheck(const EraWorkLine &line)
{
    const int deposit = context_.header.depositId;
    // The deposit must not be one the remittance's own postings made, and must have applied to the
    // charge exactly what all of the check's lines pay it. With lines of 30 and 20 on one charge,
    // 50 applied by hand covers both, while 30 covers neither.
    return deposit != 0 && line.chargeEntry > 0 && !line.payment.isZero()
        && std::find(practice_.check().ownDeposits.begin(), practice_.check().ownDeposits.end(), deposit) == practice_.check().ownDeposits.end()
        && practice_.appliedFromDeposit(line.chargeEntry, deposit) == checkPaysCharge_.value(line.chargeEntry).roundedToCents();
}

void PostingRun::paidElsewhere(const EraWorkClaim &claim, const EraWorkLine &line, const LinePlan &plan)
{
    const bool complete = plan.recheck.completeForPayer;
    const bool byHand = paidByHandFromCheck(line);
    // Money paid by hand from this check's deposit is already in the practice and is not counted
    // as left over.
    if (!line.payment.isZero() && (complete || plan.recheck.similarPayment) && !byHand)
        ++result_.linesWithMoneyLeft;
    const int copy = plan.recheck.paidByCheckCopy;
    // The most specific cause wins: applied by hand, then another copy of the check, then complete
    // for the payer, then a similar payment.
    result_.messages << QStringLiteral("%1 line %2: not posted: %3.")
                            .arg(claim.patientControl)
                            .arg(line.id2110)
                            .arg(byHand ? QStringLiteral("its payment was applied to its charge by hand from deposit %1, which holds "
                                                         "check %2").arg(copy).arg(context_.header.checkNumber)
                                 : copy != 0 ? QStringLiteral("check %1 paid its charge already, as deposit %2 (another copy of the check)")
                                                 .arg(context_.header.checkNumber).arg(copy)
                                 : complete ? QStringLiteral("its charge was paid (marked complete for the payer) since the review")
                                            : QStringLiteral("a payment like it was applied to its charge since the review"));
    try {
        batch_.writeWork([this, &line, plan, complete] {
            // A charge paid by a copy but not marked complete is stored as a similar payment; the
            // message above still tells the two apart.
            work_.setLineVerdict(line.id2100, line.id2110, QString::fromLatin1(texts::CanNotBePosted),
                                 QString::fromLatin1(complete ? texts::CompleteForPayer : texts::SimilarPayment));
            for (const Verdict &v : plan.verdicts)
                work_.setVerdict(line.adjustments[std::size_t(v.adjustmentIndex)], v);
        });
    } catch (const Error &) {
        // The next posting decides again.
    }
}

// Also called for lines refused before any write was tried, so it does not rely on a unit or a
// plan.
void PostingRun::lineFailed(const EraWorkClaim &claim, const EraWorkLine &line, const QString &given)
{
    const QString failure = given.trimmed().isEmpty() ? QStringLiteral("the database gave no reason; post again") : given;
    ++result_.linesFailed;
    // postLine() reads this set to hold back the correction on the same charge; posting it without
    // its reversal would leave both payments standing.
    if (claim.reversal())
        reversalsFailed_.insert(line.chargeEntry);
    result_.messages << QStringLiteral("%1 line %2: Posting failed: %3").arg(claim.patientControl).arg(line.id2110).arg(failure);
    // A line whose payment was found posted keeps that reason: it is what lets its adjustments post later.
    if (line.reason == QLatin1String(texts::SimilarPayment))
        return;
    try {
        // The prefix is what writeLine() looks for when a later posting succeeds and the stored
        // failure has to go.
        batch_.writeWork([this, id2100 = line.id2100, id2110 = line.id2110, reason = QString::fromLatin1(texts::PostingFailed) + failure] {
            work_.setLineReason(id2100, id2110, reason);
        });
    } catch (const Error &) {
        // The summary still names the line.
    }
}

}  // namespace posting
