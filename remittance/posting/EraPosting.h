#pragma once

#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/posting/PostingPlan.h"
#include "remittance/viewer/RemittanceListing.h"

#include <QStringList>

#include <functional>

class ProgressReporter;

namespace posting {

// What a posting did.
struct PostingResult {
    // Set when the posting stopped before any line: the message says why.
    QString stopMessage;
    // The stop is for a payment received twice (DuplicateRemittanceGuard): the message refuses, or with
    // `needsConfirmation` asks; posting again with PostingSettings::duplicateConfirmed when the user agrees.
    bool duplicate = false;
    bool needsConfirmation = false;
    // The stop is for a review gone out of date: a line it held back as already paid is paid no more.
    // Reviewing again and posting posts it.
    bool reviewOutOfDate = false;
    // Lines taken up: written now, not written (failed), or with nothing left to write (posted before).
    int linesPosted = 0;
    int linesFailed = 0;
    int linesPostedBefore = 0;
    // Lines the review holds until the carrier has a Payment Takeback Code (a reversal and its correction).
    int linesWaiting = 0;
    // Lines a setting keeps from being posted: reversals with the carrier's "Apply Reversals" off, and
    // their corrections.
    int linesNotPosted = 0;
    // Lines carrying a payment that is not in the practice after the posting, whatever the reason
    // (their claim refused by the review, the line refused, its charge paid before, failed, waiting);
    // each is named in `notPosted` or `messages`.
    int linesWithMoneyLeft = 0;
    // The remittance's provider-level adjustments (PLB: interest, takebacks, ...) carrying money: never
    // posted, each named in `notPosted` for the clerk to enter by hand.
    int adjustmentsToEnterByHand = 0;
    // Claims the review let post whose payment (CLP04) differs from what their service lines carry: a
    // claim paid at claim level only (by DRG or per diem) has no line at all. The posting posts by
    // line, so what no line carries stays in the deposit, each claim named in `notPosted` with its
    // chart, claim number and amount for the clerk to enter by hand.
    int claimsToEnterByHand = 0;
    // Everything of the remittance that carries money and was not posted, one line each with its
    // amount and why: claims and lines, adjustments held back, provider-level adjustments, and what
    // of the check is left applied to nothing.
    QStringList notPosted;
    // The reasons lines were not posted and what the user should fix, one line each.
    QStringList messages;

    // The remittance counts as applied only when every line it took up was posted, no reversal waits
    // for its takeback code and no setting kept one from being posted.
    bool applied() const { return stopMessage.isEmpty() && linesFailed == 0 && linesWaiting == 0 && linesNotPosted == 0; }
    // Every payment of the remittance is in the practice: applied, and no line carrying money was left
    // out for any reason.
    bool complete() const { return applied() && linesWithMoneyLeft == 0; }
    // Complete, yet money of the check is left for the clerk to enter by hand (provider-level
    // adjustments, claims' money no service line carries): posting again would change nothing.
    bool leavesMoneyToEnter() const { return adjustmentsToEnterByHand > 0 || claimsToEnterByHand > 0; }
    // What the posting wrote: the lines it wrote, not the lines it looked at.
    QString summary() const;
};

// What the posting is told besides the working tables.
struct PostingSettings {
    QDate postingDate;
    bool updateClaimStatusDenied = false;   // "Change Claim Status for Denied Claims (Set it to Alert Status)"
    int dataVersion = 0;                    // the practice database's data version
    CarrierOptions options;                 // of the remittance's carrier
    // The user agreed to post although another EOB of the same payment was posted and undone.
    bool duplicateConfirmed = false;
    // The remittance's row of its 835 list is marked applied when the posting leaves it complete
    // (PostingResult::complete), and not applied otherwise, in the posting's turn. Off with a chart
    // prefix: only some claims are posted, so the row is never marked applied.
    bool marksApplied = false;
};

// Posts one reviewed remittance into the practice database: its deposit, then per claim the denial
// note and each line the review marked postable, then the deposit remainders. Each line is planned
// (PostingPlanner) against the practice as it stands and applied whole or not at all; a line that fails
// is marked "Posting failed: <reason>" and the posting goes on. Lines are applied a batch at a time
// (PostingBatch) in one practice transaction; a line failing part-way takes back the batch, whose
// other lines are written again without it. Before a practice transaction commits, its
// lines are recorded "posting in progress" with their changes in the remittance's posting record
// (PostingLedger); the entry numbers are stored after the commit; a posting left half-recorded by a
// crash is finished first (reconcilePosting). Nothing that carries an entry number is posted again.
// A payment received twice is posted once (DuplicateRemittanceGuard, checked before anything else, and
// with the practice itself inside the posting's turn: a check the practice holds is not posted again).
// A line the review held back as already paid whose payment is gone by the posting's turn stops the
// posting before anything is written: the review is out of date.
class EraPosting {
public:
    // `listing`: the 835 list the remittance of `work` is listed in, unset when none. `linesPerBatch`:
    // how many units share one practice transaction; 0 for PostingBatch's default on the practice's
    // engine.
    EraPosting(platform::db::Connection &work, RemittanceListing listing, platform::db::Connection &practice,
               const platform::Clock &clock, int linesPerBatch = 0)
        : work_(work), listing_(std::move(listing)), practice_(practice), clock_(clock), linesPerBatch_(linesPerBatch)
    {
    }

    // Runs once the practice's posting turn is held, before the duplicate checks and the posting: a
    // review made there decides on the practice as the posting finds it. Returns why the posting must
    // not go on (it stops with that message), empty to go on.
    using InTurn = std::function<QString()>;
    // Runs first once the turn is held: opens the remittance's working tables on `work` (building them
    // from its 835 file when they are not there yet), so that two workstations posting one remittance
    // never build its tables at the same time. Returns why the posting must not go on, empty to go on.
    using Prepare = std::function<QString()>;

    // In the turn: `prepare`, then what a crash left of an earlier posting or undo is finished
    // (reconcilePosting), so that `inTurn`'s review and the posting decide on the working tables as
    // the practice holds them, then `inTurn`, then the posting.
    PostingResult post(const PostingSettings &settings, ProgressReporter *progress = nullptr, const InTurn &inTurn = {},
                       const Prepare &prepare = {});

private:
    platform::db::Connection &work_;
    RemittanceListing listing_;
    platform::db::Connection &practice_;
    const platform::Clock &clock_;
    int linesPerBatch_;
};

}  // namespace posting
