#include "transmission/road/SendJournal.h"

#include "platform/DurableFiles.h"
#include "platform/db/Query.h"
#include "transmission/billing/ClaimBillingMarker.h"

#include <QFileInfo>

using Carrier = BillingPlan::Carrier;

namespace {

QString claimList(const SendRecord &record)
{
    QStringList numbers;
    for (const BillingPlan::FileClaim &c : record.claims)
        numbers << QString::number(c.claim);
    return numbers.join(QStringLiteral(", "));
}

QString when(const QDateTime &time)
{
    return time.toString(QStringLiteral("MM/dd/yyyy hh:mm"));
}

QString when(const SendRecord &record)
{
    return when(record.started);
}

// "its claim is", "its 3 claims are".
QString itsClaimsAre(qsizetype n)
{
    return n == 1 ? QStringLiteral("its claim is") : QStringLiteral("its %1 claims are").arg(n);
}

}  // namespace

SendJournal::SendJournal(TdmQuery &dm, const platform::Clock &clock, platform::Prompter &prompter, ServerCheck check)
    : dm_(dm), clock_(clock), prompter_(prompter), check_(std::move(check)), records_(dm.connCorvessa)
{
}

void SendJournal::settle(const QString &receiver, ProgressReporter *progress)
{
    for (const SendRecord &record : records_.openRecords(receiver))
        settleOne(record, std::nullopt, QString(), progress);
}

void SendJournal::begin(const QString &receiver, const QString &claimKind, Carrier carrier, bool assumeProduction,
                        bool dialup, const QString &path)
{
    // The file is on the disk before anything depends on it: the record names it, the upload reads it.
    platform::files::syncFileAndFolder(path);
    SendRecord record;
    record.receiver = receiver;
    record.claimKind = claimKind;
    record.carrier = carrier;
    record.assumeProduction = assumeProduction;
    record.dialup = dialup;
    record.fileName = QFileInfo(path).fileName();
    record.size = QFileInfo(path).size();
    record.started = clock_.now();
    record.claims = ClaimBillingMarker(dm_, clock_).claimsOfFile(carrier);
    record.id = records_.open(record);
    current_ = record;
    currentCheck_.reset();
    currentDetail_.clear();
}

UploadWatch SendJournal::uploadWatch()
{
    UploadWatch watch;
    watch.starting = [this](const QString &localFile, const QString &remotePath, qint64 size) {
        if (!current_)
            return;
        platform::files::syncFileAndFolder(localFile);
        current_->fileName = QFileInfo(localFile).fileName();
        current_->size = size;
        current_->remotePath = remotePath;
        records_.uploadStarting(current_->id, current_->fileName, size, remotePath);
    };
    watch.checked = [this](UploadCheck check, const QString &detail) {
        currentCheck_ = check;
        currentDetail_ = detail;
    };
    return watch;
}

bool SendJournal::markBilled(const QString &receiver, Carrier carrier, bool assumeProduction, ProgressReporter *progress)
{
    if (current_) {
        const SendRecord record = *current_;
        current_.reset();
        return mark(record, progress, false);
    }
    ClaimBillingMarker marker(dm_, clock_);
    const BillingPlan plan = marker.plan(carrier, receiver, assumeProduction);
    marker.apply(plan, progress);
    return plan.production;
}

bool SendJournal::mark(const SendRecord &record, ProgressReporter *progress, bool settling, QString *kept)
{
    ClaimBillingMarker marker(dm_, clock_);
    BillingPlan plan = marker.plan(record.carrier, record.receiver, record.assumeProduction, record.claims);
    if (settling)
        plan.onlyFromStatuses = {QString::fromLatin1(HeldStatus), QString::fromLatin1(ReadyStatus)};
    QList<ClaimBillingMarker::KeptClaim> keptClaims;
    marker.apply(plan, progress, &keptClaims);
    // Held claims of a receiver in test mode are not marked: they are ready to send again.
    if (settling && !plan.production)
        release(record);
    // Marked, then closed: a stop between the two leaves a record whose claims the practice shows
    // marked since, which the next settling closes without marking them again.
    records_.close(record.id);
    if (kept && !keptClaims.isEmpty()) {
        QStringList named;
        for (const ClaimBillingMarker::KeptClaim &k : keptClaims)
            named << QStringLiteral("%1 (claim status %2)").arg(k.claim).arg(k.status.isEmpty() ? QStringLiteral("none")
                                                                                              : k.status);
        *kept = QStringLiteral(" These claims have moved on since the send and keep their state; they were not "
                               "marked sent: %1.")
                    .arg(named.join(QStringLiteral(", ")));
    }
    return plan.production;
}

void SendJournal::notSent()
{
    if (!current_)
        return;
    const SendRecord record = *current_;
    const std::optional<UploadCheck> check = currentCheck_;
    const QString detail = currentDetail_;
    current_.reset();
    currentCheck_.reset();
    currentDetail_.clear();
    // Known not to be at the clearinghouse: the dial-up board said so, the upload never began or handed
    // over no byte, or the server's folder showed nothing of it (or its part was removed). The session
    // has told the clerk what it found.
    const bool gone = record.dialup || record.remotePath.isEmpty()
        || (check
            && (*check == UploadCheck::Absent || *check == UploadCheck::PartRemoved
                || *check == UploadCheck::NothingSent));
    if (gone) {
        records_.close(record.id);
        return;
    }
    if (check == UploadCheck::PartLeft) {
        records_.leaveOnServer(record.id);   // the session named the part for the clearinghouse to discard
        return;
    }
    settleOne(record, check.value_or(UploadCheck::Unknown), detail, nullptr);
}

QString SendJournal::heldNotice(platform::db::Connection &own)
{
    const SendRecords::Held held = SendRecords(own).held();
    if (held.claims == 0)
        return {};
    return QStringLiteral("%1 been on hold since %2: a send that did not finish held %3 until the clearinghouse is "
                          "asked whether it has %3. To release %3, choose Send Claims (EDI receiver %4): the program "
                          "asks about that send again; answer Yes if the clearinghouse has %3, which marks %3 sent, "
                          "or No to send %3 again.")
        .arg(held.claims == 1 ? QStringLiteral("1 claim has") : QStringLiteral("%1 claims have").arg(held.claims),
             when(held.since), held.claims == 1 ? QStringLiteral("it") : QStringLiteral("them"),
             held.receivers.join(QStringLiteral(", ")));
}

void SendJournal::release(const SendRecord &record)
{
    platform::db::Transaction unit(dm_.connDatapath);
    for (const BillingPlan::FileClaim &c : record.claims)
        dm_.billing.changeClaimStatus(record.carrier, c.claim, QString::fromLatin1(HeldStatus),
                                      QString::fromLatin1(ReadyStatus));
    unit.commit();
}

void SendJournal::hold(const SendRecord &record)
{
    // The record first: a stop before the claims leaves a held record whose claims are ready, which
    // the next settling asks about as it would have.
    records_.hold(record.id, clock_.now());
    platform::db::Transaction unit(dm_.connDatapath);
    for (const BillingPlan::FileClaim &c : record.claims)
        dm_.billing.changeClaimStatus(record.carrier, c.claim, QString::fromLatin1(ReadyStatus),
                                      QString::fromLatin1(HeldStatus));
    unit.commit();
}

void SendJournal::settleOne(const SendRecord &record, std::optional<UploadCheck> known, const QString &knownDetail,
                            ProgressReporter *progress)
{
    if (record.leftover) {
        settleLeftover(record);
        return;
    }
    ClaimBillingMarker marker(dm_, clock_);
    if (marker.markedSince(record.carrier, record.claims)) {
        records_.close(record.id);   // marked before the program stopped, not yet closed
        return;
    }
    if (!record.dialup && record.remotePath.isEmpty()) {
        release(record);
        records_.close(record.id);
        prompter_.showMessage(QStringLiteral("A send of the file %1 on %2 stopped before its upload began: nothing "
                                             "reached the clearinghouse, and its %3 claims are ready to send.")
                                  .arg(record.fileName, when(record))
                                  .arg(record.claims.size()));
        return;
    }
    QString detail = knownDetail;
    UploadCheck check = UploadCheck::Unknown;
    if (known)
        check = *known;
    else if (!record.dialup && check_)
        check = check_(record, &detail);
    const QString opening = QStringLiteral("A send of the file %1 on %2 did not finish").arg(record.fileName, when(record));
    if (!record.dialup && check == UploadCheck::Whole) {
        QString kept;
        const bool production = mark(record, progress, true, &kept);
        prompter_.showMessage(
            QStringLiteral("%1, but the clearinghouse's server holds the whole file (%2 bytes, %3). %4%5")
                .arg(opening)
                .arg(record.size)
                .arg(record.remotePath,
                     production ? QStringLiteral("Its %1 claims are now marked sent.").arg(record.claims.size())
                                : QStringLiteral("The EDI receiver is in test mode: its claims stay ready to send."),
                     kept));
        return;
    }
    if (!record.dialup && (check == UploadCheck::PartRemoved || check == UploadCheck::NothingSent)) {
        // The program saw for itself that the file never arrived whole: nothing to ask.
        release(record);
        records_.close(record.id);
        prompter_.showMessage(QStringLiteral("%1: %2 The file never reached the clearinghouse whole, so %3 "
                                             "ready to send again (not marked sent).")
                                  .arg(opening, finding(record, check, detail), itsClaimsAre(record.claims.size())));
        return;
    }
    if (!record.dialup && check == UploadCheck::PartLeft) {
        release(record);
        records_.leaveOnServer(record.id);
        prompter_.showMessage(QStringLiteral("%1: %2 The file never reached the clearinghouse whole, so %3 "
                                             "ready to send again (not marked sent). The program tries to remove the "
                                             "part at each send until it is gone.")
                                  .arg(opening, finding(record, check, detail), itsClaimsAre(record.claims.size())));
        return;
    }
    const QString found = finding(record, check, detail);
    switch (prompter_.askYesNoCancel(question(record, found), platform::Prompter::Answer::Cancel)) {
    case platform::Prompter::Answer::Yes: {
        QString kept;
        mark(record, progress, true, &kept);
        if (!kept.isEmpty())
            prompter_.showMessage(QStringLiteral("The claims of the file %1 are marked sent.%2").arg(record.fileName, kept));
        break;
    }
    case platform::Prompter::Answer::No:
        release(record);
        // A file the server may still hold, in part or whole, stays on the record to be looked for again.
        if (!record.dialup && check == UploadCheck::Unknown)
            records_.leaveOnServer(record.id);
        else
            records_.close(record.id);
        break;
    case platform::Prompter::Answer::Cancel:
        records_.keepFinding(record.id, found, clock_.now());
        hold(record);
        // The hold confirmed, and the way out, in one line: the send road and the Electronic Claims
        // window say all the practice's held claims right after.
        prompter_.showMessage(record.claims.size() == 1
                                  ? QStringLiteral("The claim of the file %1 is now on hold; the next Send Claims asks "
                                                   "about that send again.")
                                        .arg(record.fileName)
                                  : QStringLiteral("The %1 claims of the file %2 are now on hold; the next Send Claims "
                                                   "asks about that send again.")
                                        .arg(record.claims.size())
                                        .arg(record.fileName));
        break;
    }
}

void SendJournal::settleLeftover(const SendRecord &record)
{
    QString detail;
    const UploadCheck check = check_ ? check_(record, &detail) : UploadCheck::Unknown;
    switch (check) {
    case UploadCheck::Absent:
        records_.close(record.id);
        return;
    case UploadCheck::PartRemoved:
        records_.close(record.id);
        prompter_.showMessage(QStringLiteral("The part of the file %1 that a send on %2 left on the clearinghouse's "
                                             "server (%3) has now been removed.")
                                  .arg(record.fileName, when(record), record.remotePath));
        return;
    case UploadCheck::Whole:
    case UploadCheck::PartLeft:
    case UploadCheck::Unknown:
    case UploadCheck::Foreign:
    case UploadCheck::NothingSent:
        break;
    }
    prompter_.showMessage(
        QStringLiteral("A send of the file %1 on %2 did not finish, and its claims were made ready to send again. "
                       "The clearinghouse's server may still hold that file, or a part of it, as %3, which the "
                       "program could not remove (%4). Ask the clearinghouse to discard %3, so that its claims are "
                       "not billed twice.")
            .arg(record.fileName, when(record), record.remotePath,
                 detail.isEmpty() ? QStringLiteral("the server's folder could not be read") : detail),
        platform::Prompter::Icon::Warning);
}

QString SendJournal::finding(const SendRecord &record, UploadCheck check, const QString &detail) const
{
    if (record.dialup)
        return QStringLiteral("It went by dial-up, and the bulletin board cannot be looked into.");
    switch (check) {
    case UploadCheck::Absent:
        return QStringLiteral("The server's folder does not hold it: the clearinghouse may have taken it already, or "
                              "it never arrived whole.");
    case UploadCheck::PartRemoved:
        return QStringLiteral("The server held only part of it, which was removed.");
    case UploadCheck::PartLeft:
        return QStringLiteral("The server holds part of it as %1, which could not be removed (%2): ask the "
                              "clearinghouse to discard that file.")
            .arg(record.remotePath, detail);
    case UploadCheck::Foreign:
        return QStringLiteral("The upload's answer never came, and %1: that is not the file as sent, so the program "
                              "left it as it is.")
            .arg(detail);
    case UploadCheck::NothingSent:
        return QStringLiteral("No byte of it left this computer.%1")
            .arg(detail.isEmpty() ? QString() : QLatin1Char(' ') + detail);
    case UploadCheck::Unknown:
    case UploadCheck::Whole:
        break;
    }
    return detail.isEmpty() ? QStringLiteral("Whether the server holds it could not be found out.")
                            : QStringLiteral("Whether the server holds it could not be found out: %1.").arg(detail);
}

QString SendJournal::question(const SendRecord &record, const QString &found) const
{
    QString known = found;
    if (!record.found.isEmpty() && record.found != found)
        known = QStringLiteral("When the program first looked, on %1: %2\nNow: %3").arg(when(record.foundAt), record.found, found);
    const QString held = record.held
        ? QStringLiteral(" (its claims have been on hold since %1)").arg(when(record.heldSince.isValid() ? record.heldSince
                                                                                                         : record.started))
        : QString();
    // The claims come last: a long list scrolls without hiding the choices.
    return QStringLiteral("A send did not finish: the file %1 was being sent to the clearinghouse on %2%3.\n%4\n"
                          "The program cannot know whether the clearinghouse has these claims; ask the clearinghouse "
                          "if you are not sure.\n\n"
                          "Yes: mark these claims sent (the clearinghouse has them).\n"
                          "No: send them again (they are ready to send).\n"
                          "Cancel: hold them (claim status on hold) until the clearinghouse has been asked; no claim "
                          "file takes them, and this question comes again at the next send.\n\n"
                          "It held %5 claims: %6.")
        .arg(record.fileName, when(record), held, known)
        .arg(record.claims.size())
        .arg(claimList(record));
}
