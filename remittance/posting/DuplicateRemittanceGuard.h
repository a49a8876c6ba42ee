#pragma once

#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/posting/DepositChoice.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceListing.h"

#include <QString>

#include <functional>
#include <optional>

namespace posting {

// Keeps a payment that was received twice (two rows of the 835 list paying the same,
// EobRow::sameRemittanceAs) from being posted twice. It follows the remittance that the work folder
// records (EobWorkFolder::holder) in the 835 list it is given; working tables that record no
// remittance of that list, or that are given no list, are not its business.
//
// Of the rows of one payment, one at a time may be posted:
// - Posting is refused while another of them is posted, with a message naming it and the day its
//   posting began.
// - When none is posted, this row is not posted itself, and another one was posted and undone, the
//   user is asked first (Ask): "EOB 12 holds the same remittance (received …). It was posted on … and
//   that posting was undone on …. Post this one?". Posting again with `confirmed` goes ahead.
// - Otherwise the row is marked posted today before anything is written, in the same list
//   transaction as the check, with the list locked: two workstations cannot both pass, and a posting
//   cut short by a crash still keeps the other rows out until the remittance is posted or undone.
// After the posting the mark stays when any of the remittance's work folders (its own, and those of
// other chart prefixes) records a posting, and is put back as it was otherwise. After an undo that took
// something back and left none recorded, the row is marked undone today; an undo that found nothing to
// take back (working tables deleted and read again, say) leaves the row posted, since what was posted
// may still be in the practice.
class DuplicateRemittanceGuard {
public:
    DuplicateRemittanceGuard(platform::db::Connection &work, RemittanceListing listing, const platform::Clock &clock)
        : work_(work), listing_(std::move(listing)), clock_(clock)
    {
    }

    enum class Verdict { Post, Refused, Ask };
    struct Check {
        Verdict verdict = Verdict::Post;
        QString message;   // the refusal, or the question
    };

    // Throws platform::db::Error when the list cannot be read; nothing is posted then.
    Check beginPosting(bool confirmed);
    // Which deposit the remittance's check goes into (DepositChoice), whichever 835 list (another
    // receiver's, another workstation's) a copy of it came through and however that copy or the clerk
    // spelt it: the deposits of the practice carrying the check (PostingPracticeStore::depositsOfCheck)
    // less those a posting of this remittance made (any of its work folders). Asked inside the
    // posting's turn, so that every other posting's deposit is there to be found. `dataVersion`: the
    // practice's, for the carriers' payer IDs. Throws platform::db::Error.
    DepositChoice checkPractice(platform::db::Connection &practice, int dataVersion);
    // As an undo starts, before it changes anything: the row is marked applied no more, so that an undo
    // cut short leaves the remittance to be reviewed at its next posting. Throws platform::db::Error
    // when the list cannot be written; the undo then does nothing.
    void beginUndo();
    // Marks the remittance's row applied, or not, as a posting leaves it (EraPosting, in the turn);
    // returns what could not be recorded, empty when all is well. Never throws.
    QString markApplied(bool applied);
    // Each returns what could not be recorded in the list (the row then stays marked posted); empty
    // when all is well. They never throw.
    QString endPosting();
    QString endUndo(bool tookBack);

private:
    // Finds the row of the remittance the work folder holds in the list; false when there is none.
    bool locate();
    bool workFoldersHoldPosting();
    // Opens each work folder of the remittance (its own first, then those of the other chart
    // prefixes) until `visit` returns true; returns whether one did.
    bool anyWorkFolder(const std::function<bool(platform::db::Connection &)> &visit);

    platform::db::Connection &work_;
    const RemittanceListing listing_;
    const platform::Clock &clock_;
    int id_ = 0;
    bool claimed_ = false;       // this posting marked the row posted
    QDate postedBefore_, undoneBefore_;
};

}  // namespace posting
