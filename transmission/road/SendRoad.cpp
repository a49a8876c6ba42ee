#include "transmission/road/SendRoad.h"

#include "platform/Paths.h"
#include "platform/StoredFiles.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Runs `finish` when the road ends, however it ends.
class Guard {
public:
    explicit Guard(const std::function<void()> &finish) : finish_(finish) {}
    ~Guard()
    {
        if (finish_)
            finish_();
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    const std::function<void()> &finish_;
};

}  // namespace

QString SendRoad::reportTitle(const QString &fileName)
{
    // The preview's title, the footer of each page and the name a saved copy gets by default
    // ("EMC Verification Report 435227324.pdf") say what the report is, and of which file.
    return QStringLiteral("EMC Verification Report %1").arg(QFileInfo(fileName).fileName()).trimmed();
}

VerificationReportSetup SendRoad::reportSetup(const QString &claimKind, const QString &fileName, int claimSequence,
                                              const Options &options)
{
    VerificationReportSetup setup;
    setup.claimFacility = options.claimFacility;
    const bool professional = claimKind == QLatin1String("P");
    setup.claimKindLabel = professional ? QStringLiteral("Professional") : QStringLiteral("Institutional");
    setup.claimKindLabel2 = setup.claimKindLabel;
    setup.institutional = !professional;
    if (options.dataVersion < 26)
        setup.npiOnly = options.npiOnly;
    setup.sequenceLabel = claimSequence == 0 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
    setup.chargeInsurance = claimSequence == 0 ? 1 : 2;
    setup.title = reportTitle(fileName);
    setup.summary = options.reportStyle == 1;
    return setup;
}

void SendRoad::SendClaims(const QString &claimKind, const Form &form, const Options &options)
{
    std::unique_ptr<ClaimRoadLock> claims;
    if (steps_.claimRoad && !(claims = steps_.claimRoad())) {
        prompter_.showMessage(ClaimRoadLock::busyMessage());
        return;
    }
    if (steps_.settle)
        steps_.settle();
    if (steps_.prepareTables)
        steps_.prepareTables();
    Guard guard(steps_.finish);
    run(claimKind, form, options, claims);
}

void SendRoad::run(const QString &claimKind, const Form &form, const Options &options,
                   std::unique_ptr<ClaimRoadLock> &claims)
{
    const QString sequence = form.claimSequence == 0 ? QStringLiteral("P") : QStringLiteral("S");
    const Built built = steps_.build(form.filters, options.clearinghouseCode, claimKind, sequence, form.diagnostic);
    QString path = built.path;

    if (built.failed
        && prompter_.askYesNo(QStringLiteral("An error was encountered during file creation. It should be corrected "
                                             "before transmitting the file. Do you wish to print a report?")))
        steps_.showBuildErrors();

    if (form.diagnostic) {
        if (path.isEmpty()) {
            prompter_.showMessage(QStringLiteral("Claim file was not created."));
            return;
        }
        if (steps_.verifiedClaims() == 0) {
            prompter_.showMessage(QStringLiteral("There are no claims available."));
            QFile::remove(path);
        } else {
            steps_.showFileText(path);
            QFile::remove(path);
        }
        return;
    }
    if (path.isEmpty())
        return;
    const int claimCount = steps_.verifiedClaims();
    if (claimCount == 0) {
        // Claims held after a send that did not finish are named, with the way to release them.
        const QString held = steps_.heldClaims ? steps_.heldClaims() : QString();
        prompter_.showMessage(held.isEmpty()
                                  ? QStringLiteral("There are no claims that match the current filters.")
                                  : QStringLiteral("There are no claims ready to send that match the current "
                                                   "filters. ")
                                      + held);
        QFile::remove(path);
        return;
    }
    if (steps_.showVerificationReport)
        steps_.showVerificationReport(reportSetup(claimKind, path, form.claimSequence, options));

    if (!prompter_.askYesNo(QStringLiteral("Do you wish to send claims now?"), platform::Prompter::Answer::No)) {
        QFile::remove(path);
        return;
    }
    if (claims)
        claims->confirm(path);

    bool sent = false;
    int received = 0;
    std::exception_ptr failure;
    if (!options.buildOnly) {
        if (steps_.recordSend)
            steps_.recordSend(path);
        bool sentSoFar = false;
        try {
            sent = steps_.transmit(claimKind, path, received, sentSoFar);
        } catch (...) {
            // The file may have gone before the error: its claims are marked all the same.
            failure = std::current_exception();
            sent = sentSoFar;
        }
    }
    if (!sent && !options.buildOnly) {
        // An error in the middle of the send leaves its record open for the next settling.
        if (failure)
            std::rethrow_exception(failure);
        if (steps_.notSent)
            steps_.notSent();
        QFile::remove(path);
        return;
    }
    exportCopies(path, options, sent);
    const bool marked = steps_.markBilled(form.claimSequence);
    claims.reset();   // marked: the receive and the reports window hold no other workstation up
    if (sent && !marked)
        prompter_.showMessage(QString::fromLatin1(TestModeNotice));
    else if (sent)
        prompter_.showMessage(QStringLiteral("The file %1 went to the clearinghouse with %2 %3 %4, billed to the %5 "
                                             "carrier; %6 now marked sent.")
                                  .arg(QFileInfo(path).fileName())
                                  .arg(claimCount)
                                  .arg(claimKind == QLatin1String("P") ? QStringLiteral("professional")
                                                                       : QStringLiteral("institutional"),
                                       claimCount == 1 ? QStringLiteral("claim") : QStringLiteral("claims"),
                                       form.claimSequence == 0 ? QStringLiteral("primary") : QStringLiteral("secondary"),
                                       claimCount == 1 ? QStringLiteral("it is") : QStringLiteral("they are")));
    if (failure)
        std::rethrow_exception(failure);
    if (sent) {
        steps_.receiveOnly();
        if (received > 0)
            steps_.showReports();
    }
}

void SendRoad::exportCopies(const QString &path, const Options &options, bool sent)
{
    if (options.exportFolder.isEmpty() || (!sent && !options.buildOnly))
        return;
    const QString name = QFileInfo(path).fileName();
    // The file as sent, from the reports folder where the session registered it; a file built only, or
    // sent by dial-up (registered only when the reports window next opens), as it is in the working folder.
    const QString sentCopy = platform::paths::withTrailingSlash(options.reportsFolder) + name.toUpper();
    const bool registered = !options.buildOnly && QFileInfo::exists(sentCopy);
    const QString source = registered || !QFileInfo::exists(path) ? sentCopy : path;
    // Whatever else has the name in the export folder (another file the reading program has not taken
    // yet, a link, a pipe) is not replaced: the clerk is told.
    QString why;
    if (!QFileInfo(options.exportFolder).isDir())
        why = QStringLiteral("the folder does not exist");
    else if (const auto stored = platform::storedfiles::storeCopy(source, options.exportFolder, name, false); !stored.ok())
        why = stored.error;
    if (!why.isEmpty())
        prompter_.showMessage(QStringLiteral("No copy of %1 was made in the Claims Export Directory %2: %3. Check the "
                                             "folder in Program Setup.")
                                  .arg(name, options.exportFolder, why),
                              platform::Prompter::Icon::Warning);
}
