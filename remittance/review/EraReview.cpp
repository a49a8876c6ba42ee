/*
 * Runs the review of a remittance held in the work database: settles its carrier, brings the rules
 * kept with the rows in line with that carrier's stored defaults, lets EraClaimMatcher judge the
 * claims in memory and saves the verdicts. useCarrier serves a change of carrier, refreshRules the
 * carrier already there. showAdjustments calls refreshRules and then review, with the adjustment
 * list between them when it is shown. The two hand each other nothing in memory: review reads the
 * carrier code and the claims again from the work database, so the rules must be committed before
 * it starts.
 */
#include "remittance/review/EraReview.h"

#include "platform/ProgressReporter.h"
#include "platform/db/Query.h"
#include "remittance/era/EraWorkCarrier.h"
#include "remittance/era/EraWorkReader.h"
#include "remittance/review/EraClaimMatcher.h"
#include "remittance/review/EraReviewDefaultsStore.h"
#include "remittance/review/EraReviewPracticeStore.h"
#include "remittance/review/EraReviewWorkStore.h"
#include "remittance/review/EraVerdicts.h"

namespace {

const QString ReviewCaption = QStringLiteral("Reviewing 835 Content.");

// The remittance's insurance carrier; empty when its header has none.
QString carrierOf(platform::db::Connection &work)
{
    const std::optional<EraWorkHeader> header = EraWorkReader(work).header();
    return header ? header->insuranceCode : QString();
}

// Closes the progress window however the review ends.
class ProgressJob {
public:
    ProgressJob(ProgressReporter *progress, int items) : progress_(progress)
    {
        if (progress_)
            progress_->beginJob(items);
    }
    ~ProgressJob()
    {
        if (progress_)
            progress_->endJob();
    }
    // A copy would call endJob a second time from its own destructor.
    ProgressJob(const ProgressJob &) = delete;
    ProgressJob &operator=(const ProgressJob &) = delete;
    void step()
    {
        if (progress_)
            progress_->nextItem(ReviewCaption);
    }

private:
    ProgressReporter *progress_;
};

}  // namespace

EraReview::EraReview(Connections connections, EraReviewOptions options, InsuranceOptionsSource insuranceOptions)
    : db_(connections), options_(std::move(options)), insuranceOptions_(std::move(insuranceOptions))
{
    if (!insuranceOptions_) {
        // The lambda holds the connection and not this object, so it stays valid when the
        // EraReview is copied or moved, for as long as the connection itself lives.
        platform::db::Connection &own = db_.own;
        insuranceOptions_ = [&own](const QString &carrier) { return EraReviewDefaultsStore(own).insuranceOptions(carrier); };
    }
}

QString EraReview::useCarrier(const QString &code)
{
    EraReviewPracticeStore practice(db_.practice, options_.dataVersion);
    EraWorkReader era(db_.work);
    const std::optional<EraWorkHeader> header = era.header();
    // Without a header the remittance names no carrier, which the practice then cannot know either.
    if (code.isEmpty() || !practice.carrier(code) || !header)
        return QStringLiteral("Could not find specified insurance code. ") + code;
    // Choosing the carrier the remittance already has ends here, before the transaction, so the
    // rules in the working tables stay as they are.
    if (header->insuranceCode == code)
        return QString();
    EraReviewWorkStore work(db_.work);
    EraReviewDefaultsStore defaults(db_.own);
    platform::db::Transaction t(db_.work);
    // The carrier on every row, so that its rules are the ones the adjustments and remarks meet.
    eraworkcarrier::stamp(db_.work, code);
    // The rules taken in for the earlier carrier say nothing about this one.
    work.clearRules();
    // The pairs are asked for under the new code, so the stamp has to come first. A pair without a
    // stored default gets nothing from this loop.
    for (const EraWorkAdjustmentPair &key : era.adjustmentPairs(code, true)) {
        if (const auto rule = defaults.adjustmentDefault(code, key.groupCode, key.reasonCode)) {
            work.takeAdjustmentDefault(code, key, rule->adjustmentCode, rule->statementNote, rule->apply,
                                       rule->applyZeroPayment, rule->applyReversal);
        }
    }
    t.commit();
    return QString();
}

EraReview::Outcome EraReview::showAdjustments(bool skipDialog, const std::function<Choice()> &adjustmentList,
                                              ProgressReporter *progress, const StepRunner &inStep)
{
    Outcome outcome;
    // Runs a step through inStep (at once without it); false, its refusal the outcome's message, when
    // the step was not run.
    const auto ran = [&outcome, &inStep](const std::function<void()> &step) {
        if (!inStep) {
            step();
            return true;
        }
        const QString refused = inStep(step);
        if (!refused.isEmpty())
            outcome.message = refused;
        return refused.isEmpty();
    };
    // The carrier checked and the rules brought up to date; false when there is nothing to review.
    bool ready = false;
    const auto readyRules = [this, &outcome, &ready] {
        const QString carrier = carrierOf(db_.work);
        // A remittance without a carrier is not reported as a problem: the outcome goes back with
        // no message and reviewed still false.
        if (carrier.isEmpty())
            return;
        if (!EraReviewPracticeStore(db_.practice, options_.dataVersion).carrier(carrier)) {
            outcome.message = QStringLiteral("You must select an Insurance Company.");
            return;
        }
        refreshRules(carrier);
        ready = true;
    };
    // With the list, the rules are written in a step of their own: the list waits for the user between
    // the two steps, outside them.
    const bool listShown = !skipDialog && adjustmentList;
    if (listShown) {
        // There are two ways to stop here: ran gives false when inStep refused the step, while
        // ready stays false when the step ran but found no usable carrier. In both cases the
        // choice keeps its initial Cancel.
        if (!ran(readyRules) || !ready)
            return outcome;
        outcome.choice = adjustmentList();
        if (outcome.choice == Choice::Cancel)
            return outcome;
    }
    // The result of ran is not needed: a refusal is already in the message, and reviewed stays
    // false. ReviewAndPost is reviewed just like Review; the choice only travels back to the
    // caller.
    ran([&] {
        if (!listShown) {
            readyRules();
            if (!ready)
                return;
            // Set only once the carrier is known, so a remittance that was not ready still goes
            // back as Cancel.
            outcome.choice = Choice::Review;
        }
        outcome.summary = review(progress);
        outcome.reviewed = true;
    });
    return outcome;
}

void EraReview::refreshRules(const QString &carrier)
{
    EraWorkReader era(db_.work);
    EraReviewWorkStore work(db_.work);
    EraReviewDefaultsStore defaults(db_.own);
    platform::db::Transaction t(db_.work);
    eraworkcarrier::stamp(db_.work, carrier);
    for (const EraWorkAdjustmentPair &key : era.adjustmentPairs(carrier, true)) {
        if (const auto rule = defaults.adjustmentDefault(carrier, key.groupCode, key.reasonCode))
            work.takeAdjustmentDefault(carrier, key, rule->adjustmentCode, rule->statementNote, rule->apply, rule->applyZeroPayment);
    }
    for (const EraWorkRemarkPair &key : era.remarkPairs(carrier)) {
        // The default is an optional bool: a stored false is written just like a stored true, and
        // only a missing default leaves the remark's flag alone.
        if (const auto zero = defaults.remarkZeroPayment(carrier, key.qualifier, key.remarkCode))
            work.setRemarkZeroPayment(carrier, key, *zero);
    }
    t.commit();
}

EraReview::Summary EraReview::review(ProgressReporter *progress)
{
    EraReviewWorkStore work(db_.work);
    EraReviewPracticeStore practice(db_.practice, options_.dataVersion);
    const QString code = carrierOf(db_.work);
    // A carrier the practice does not know is still reviewed, with its code and nothing else.
    // Without a payer identifier the matcher keeps the payer sequence that the claim status gives.
    const EraReviewCarrier carrier = practice.carrier(code).value_or(EraReviewCarrier{code, {}, {}});

    // The rows as read are kept beside the copy the matcher writes into, because save is given
    // both.
    const std::vector<EraWorkClaim> before = EraWorkReader(db_.work).claims({.remarkRules = true});
    std::vector<EraWorkClaim> claims = before;
    std::vector<EraCrossoverUpdate> crossovers;
    {
        // The inner scope ends the progress job before the saving starts. The item count is the
        // number of claims because the matcher calls back once per claim, also for one it refuses.
        ProgressJob job(progress, int(claims.size()));
        EraClaimMatcher matcher(practice, carrier, options_, insuranceOptions_(code));
        crossovers = matcher.review(claims, [&job] { job.step(); });
    }

    platform::db::Transaction t(db_.work);
    work.save(before, claims);
    t.commit();
    // Comes after the commit, so a review whose verdicts could not be saved does not reach the
    // practice's flags.
    practice.setCrossover(crossovers);

    Summary summary;
    summary.crossovers = int(crossovers.size());
    for (const EraWorkClaim &c : claims) {
        ++summary.claims;
        // A claim stays postable when checkLine refuses one of its lines; only its reason changes.
        // With three lines, one of them already complete for the payer and two passing, it adds 1
        // to the postable claims, 3 to the lines and 2 to the postable lines.
        if (c.status == eraverdict::CanBePosted)
            ++summary.postableClaims;
        // A reversal that also has a missing charge is not counted here, since matchLine replaces
        // this reason with the line's.
        if (c.reason == eraverdict::NoTakebackCode)
            ++summary.reversalsWithoutTakebackCode;
        for (const EraWorkLine &l : c.lines) {
            ++summary.lines;
            if (l.status == eraverdict::CanBePosted)
                ++summary.postableLines;
        }
    }
    if (summary.reversalsWithoutTakebackCode > 0)
        summary.notes << QStringLiteral("%1 reversal claim(s) and their corrections are not posted: the carrier %2 has no Payment "
                                        "Takeback Code. Fill it in for the carrier in the ERA 835 Setup (or as \"Payment Takeback\" "
                                        "in the adjustment list) and review again.")
                             .arg(summary.reversalsWithoutTakebackCode)
                             .arg(code);
    return summary;
}
