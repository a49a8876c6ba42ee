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

QString when(const SendRecord &record)
{
    return record.started.toString(QStringLiteral("MM/dd/yyyy hh:mm"));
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
    watch.checked = [this](UploadCheck check) { currentCheck_ = check; };
    return watch;
}

bool SendJournal::markBilled(const QString &receiver, Carrier carrier, bool assumeProduction, ProgressReporter *progress)
{
    if (current_) {
        const SendRecord record = *current_;
        current_.reset();
        return mark(record, progress);
    }
    ClaimBillingMarker marker(dm_, clock_);
    const BillingPlan plan = marker.plan(carrier, receiver, assumeProduction);
    marker.apply(plan, progress);
    return plan.production;
}

bool SendJournal::mark(const SendRecord &record, ProgressReporter *progress)
{
    ClaimBillingMarker marker(dm_, clock_);
    const BillingPlan plan = marker.plan(record.carrier, record.receiver, record.assumeProduction, record.claims);
    marker.apply(plan, progress);
    // Marked, then closed: a stop between the two leaves a record whose claims the practice shows
    // marked since, which the next settling closes without marking them again.
    records_.close(record.id);
    return plan.production;
}

void SendJournal::notSent()
{
    if (!current_)
        return;
    const SendRecord record = *current_;
    const std::optional<UploadCheck> check = currentCheck_;
    current_.reset();
    currentCheck_.reset();
    // Known not to be at the clearinghouse: the dial-up board said so, the upload never began, or the
    // server's folder showed nothing of it (or its part was removed).
    const bool gone = record.dialup || record.remotePath.isEmpty()
        || (check && (*check == UploadCheck::Absent || *check == UploadCheck::PartRemoved));
    if (gone) {
        records_.close(record.id);
        return;
    }
    settleOne(record, check.value_or(UploadCheck::Unknown), QString(), nullptr);
}

void SendJournal::setHeld(const SendRecord &record, bool held)
{
    platform::db::Transaction unit(dm_.connDatapath);
    const QString from = QString::fromLatin1(held ? ReadyStatus : HeldStatus);
    const QString to = QString::fromLatin1(held ? HeldStatus : ReadyStatus);
    for (const BillingPlan::FileClaim &c : record.claims)
        dm_.billing.changeClaimStatus(record.carrier, c.claim, from, to);
    unit.commit();
}

void SendJournal::settleOne(const SendRecord &record, std::optional<UploadCheck> known, const QString &knownDetail,
                            ProgressReporter *progress)
{
    ClaimBillingMarker marker(dm_, clock_);
    if (marker.markedSince(record.carrier, record.claims)) {
        records_.close(record.id);   // marked before the program stopped, not yet closed
        return;
    }
    if (!record.dialup && record.remotePath.isEmpty()) {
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
    if (check == UploadCheck::Whole) {
        const bool production = mark(record, progress);
        prompter_.showMessage(
            QStringLiteral("A send of the file %1 on %2 did not finish, but the clearinghouse's server holds the whole "
                           "file (%3 bytes, %4). %5")
                .arg(record.fileName, when(record))
                .arg(record.size)
                .arg(record.remotePath,
                     production ? QStringLiteral("Its %1 claims are now marked sent.").arg(record.claims.size())
                                : QStringLiteral("The EDI receiver is in test mode: its claims stay ready to send.")));
        return;
    }
    switch (prompter_.askYesNoCancel(question(record, check, detail))) {
    case platform::Prompter::Answer::Yes:
        mark(record, progress);
        break;
    case platform::Prompter::Answer::No:
        if (record.held)
            setHeld(record, false);
        records_.close(record.id);
        break;
    case platform::Prompter::Answer::Cancel:
        if (!record.held) {
            setHeld(record, true);
            records_.hold(record.id);
        }
        break;
    }
}

QString SendJournal::question(const SendRecord &record, UploadCheck check, const QString &detail) const
{
    QString known;
    if (record.dialup) {
        known = QStringLiteral("It went by dial-up, and the bulletin board cannot be looked into.");
    } else {
        switch (check) {
        case UploadCheck::Absent:
            known = QStringLiteral("The server's folder does not hold it: the clearinghouse may have taken it already, "
                                   "or it never arrived whole.");
            break;
        case UploadCheck::PartRemoved:
            known = QStringLiteral("The server held only part of it, which was removed.");
            break;
        case UploadCheck::PartLeft:
            known = QStringLiteral("The server holds part of it as %1, which could not be removed (%2): ask the "
                                   "clearinghouse to discard that file.")
                        .arg(record.remotePath, detail);
            break;
        case UploadCheck::Unknown:
        case UploadCheck::Whole:
            known = detail.isEmpty() ? QStringLiteral("Whether the server holds it could not be found out.")
                                     : QStringLiteral("The server's folder could not be read (%1).").arg(detail);
            break;
        }
    }
    return QStringLiteral("A send did not finish: the file %1 was being sent to the clearinghouse on %2%3. It held "
                          "%4 claims: %5.\n%6\nThe program cannot know whether the clearinghouse has these claims; "
                          "ask the clearinghouse if you are not sure.\n\n"
                          "Yes: mark these claims sent (the clearinghouse has them).\n"
                          "No: send them again (they are ready to send).\n"
                          "Cancel: hold them (claim status on hold) until the clearinghouse has been asked; no claim "
                          "file takes them, and this question comes again at the next send.")
        .arg(record.fileName, when(record),
             record.held ? QStringLiteral(" (its claims have been held since)") : QString())
        .arg(record.claims.size())
        .arg(claimList(record), known);
}
