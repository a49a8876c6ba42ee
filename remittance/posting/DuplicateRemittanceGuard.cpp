/*
 * Ties a posting or an undo to its row in the 835 list and keeps the posted and undone days of
 * that row in step with what the work folders record. beginPosting marks the row before any money
 * is written, checkPractice then picks the deposit, and endPosting keeps the mark or puts the
 * earlier days back. beginUndo and endUndo do the like for an undo. Each of them relies on locate
 * to find the row, and the ledgers of the work folders, not the list, decide whether a posting
 * still stands.
 */
#include "remittance/posting/DuplicateRemittanceGuard.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingPracticeStore.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/viewer/EobWorkFolder.h"

#include <QFileInfo>

#include <algorithm>

namespace posting {

namespace {

QString shown(const QDate &date) { return date.toString(QStringLiteral("MM/dd/yyyy")); }

QString refusal(const EobRow &posted)
{
    // Without a recorded posting day the message leaves the day out, since an invalid date would
    // print as nothing after "on".
    if (!posted.postedOn.isValid())
        return QStringLiteral("This remittance was already posted as EOB %1. It is not posted again.").arg(posted.id);
    return QStringLiteral("This remittance was already posted as EOB %1 on %2. It is not posted again.")
        .arg(posted.id)
        .arg(shown(posted.postedOn));
}

QString question(const EobRow &undone)
{
    const QString received = undone.receivedOn.isValid() ? QStringLiteral(" (received %1)").arg(shown(undone.receivedOn)) : QString();
    const QString posted = undone.postedOn.isValid() ? QStringLiteral(" on ") + shown(undone.postedOn) : QString();
    return QStringLiteral("EOB %1 holds the same remittance%2. It was posted%3 and that posting was undone on %4. Post this one?")
        .arg(undone.id)
        .arg(received, posted, shown(undone.undoneOn));
}

}  // namespace

bool DuplicateRemittanceGuard::locate()
{
    // Only a row that was found is remembered; after a failure the next call looks again.
    if (id_ != 0)
        return true;
    if (!listing_.isSet())
        return false;
    const std::optional<EobRow> held = EobWorkFolder::holder(work_);
    if (!held || held->id <= 0 || !listing_.list->tableExists(QStringLiteral("EOBS")))
        return false;
    EobsStore eobs(*listing_.list);
    eobs.createMissing();
    const std::optional<EobRow> row = eobs.find(held->id);
    // A row deleted from the list, or an ID given again: not the remittance the folder holds.
    if (!row || row->fileName != held->fileName || row->interchangeControl != held->interchangeControl
        || row->transactionSetControl != held->transactionSetControl)
        return false;
    id_ = row->id;
    return true;
}

DuplicateRemittanceGuard::Check DuplicateRemittanceGuard::beginPosting(bool confirmed)
{
    if (!locate())
        return {};
    platform::db::Transaction unit(*listing_.list);
    // Locked before the rows are read, so what is judged below still holds when the mark is
    // committed.
    unit.lockTable(QStringLiteral("EOBS"));
    EobsStore eobs(*listing_.list);
    const std::optional<EobRow> eob = eobs.find(id_);
    // The row went away after locate found it. The posting goes ahead unmarked, and endPosting
    // then has nothing to put back.
    if (!eob)
        return {};
    const std::vector<EobRow> others = eobs.sameRemittance(*eob);
    // Checked before the row's own state, so even a row already posted is refused while another of
    // the same payment counts as posted.
    for (const EobRow &other : others)
        if (other.isPosted())
            return {Verdict::Refused, refusal(other)};
    // Returns without claiming: the days belong to the earlier posting, and endPosting must not
    // put anything back over them.
    if (eob->isPosted())
        return {};   // posting the rest of its own lines
    for (const EobRow &other : others)
        if (other.undoneOn.isValid() && !confirmed)
            return {Verdict::Ask, question(other)};
    // Kept for endPosting, because the next call overwrites the posting day and clears the undone
    // day.
    postedBefore_ = eob->postedOn;
    undoneBefore_ = eob->undoneOn;
    eobs.setPostingDays(id_, clock_.today(), QDate());
    unit.commit();
    // Set only after the commit, so a commit that throws leaves no claim behind.
    claimed_ = true;
    return {};
}

bool DuplicateRemittanceGuard::workFoldersHoldPosting()
{
    return anyWorkFolder([](platform::db::Connection &work) { return PostingLedger(work).holdsPosting(); });
}

bool DuplicateRemittanceGuard::anyWorkFolder(const std::function<bool(platform::db::Connection &)> &visit)
{
    // The folder at hand is visited through its open connection, and even when the list has no row
    // for it.
    if (visit(work_))
        return true;
    if (!locate())
        return false;
    // The name of the directory that holds the work database: for "/eob/12/work.db" this is "12".
    // The listed folders end in a separator, which is chopped below because the file name of
    // "/eob/12/" would be empty. The match keeps the folder already visited from being opened a
    // second time.
    const QString own = QFileInfo(QFileInfo(work_.path()).absolutePath()).fileName();
    for (const QString &folder : EobWorkFolder::foldersOf(listing_.folder, id_)) {
        if (QFileInfo(folder.chopped(1)).fileName() == own)
            continue;
        platform::db::Connection other;
        other.openFolder(folder);
        if (visit(other))
            return true;
    }
    return false;
}

DepositChoice DuplicateRemittanceGuard::checkPractice(platform::db::Connection &practice, int dataVersion)
{
    const EraWorkHeader header = PostingWorkStore(work_).header();
    if (header.insuranceCode.isEmpty())
        return {};   // the posting refuses it for that
    // Made by a posting of this remittance: of its own folder (with the deposit forgotten since) or of
    // another chart prefix's.
    const auto own = [this](int entry) {
        return anyWorkFolder([entry](platform::db::Connection &work) {
            const std::vector<int> made = PostingLedger(work).deposits();
            return std::find(made.begin(), made.end(), entry) != made.end();
        });
    };
    // The callback runs only for deposits other than the header's, so the other work folders stay
    // closed when the practice holds none.
    return DepositChoice::choose(header, PostingPracticeStore(practice, clock_, dataVersion).depositsOfCheck(header), own);
}

QString DuplicateRemittanceGuard::endPosting()
{
    if (!claimed_)
        return {};
    try {
        // Asks the ledgers and not the posting's outcome, so a run that failed after recording
        // some lines still keeps its mark.
        if (!workFoldersHoldPosting())
            EobsStore(*listing_.list).setPostingDays(id_, postedBefore_, undoneBefore_);
        return {};
    } catch (const platform::db::Error &e) {
        // The error becomes text so that it cannot hide the posting's own result, or the exception
        // being passed on when the run failed.
        return QStringLiteral("The 835 list still shows EOB %1 as posted: %2").arg(id_).arg(e.message());
    }
}

QString DuplicateRemittanceGuard::markApplied(bool applied)
{
    try {
        if (locate())
            EobsStore(*listing_.list).setFlag(id_, EobsStore::Flag::Applied, applied);
        return {};
    } catch (const platform::db::Error &e) {
        return QStringLiteral("The 835 list could not record whether EOB %1 is applied: %2").arg(id_).arg(e.message());
    }
}

void DuplicateRemittanceGuard::beginUndo()
{
    if (locate())
        EobsStore(*listing_.list).setFlag(id_, EobsStore::Flag::Applied, false);
}

QString DuplicateRemittanceGuard::endUndo(bool tookBack)
{
    try {
        // Tested from cheapest to dearest. A posting still recorded in any of the folders, such as
        // one of another chart prefix, keeps the whole row posted.
        if (!tookBack || !locate() || workFoldersHoldPosting())
            return {};
        EobsStore eobs(*listing_.list);
        const std::optional<EobRow> eob = eobs.find(id_);
        // A row marked Applied by an earlier version was not posted here, so nothing here undid it.
        if (eob && eob->postedOn.isValid() && !eob->undoneOn.isValid())
            eobs.setPostingDays(id_, eob->postedOn, clock_.today());
        return {};
    } catch (const platform::db::Error &e) {
        return QStringLiteral("The 835 list could not record that the posting of this remittance was undone: ") + e.message();
    }
}

}  // namespace posting
