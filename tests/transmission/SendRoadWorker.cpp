// One workstation pressing "Send Claims" without a window, for the tests of sends cut short:
//   send_road_worker <data folder> <working folder> <settings file> <host:port> <user> <password>
//                    <connection type> <stop> <answer>
// Builds every claim of receiver DEMO01 that is ready to send, answers Yes to "Do you wish to send
// claims now?", sends the file through the clearinghouse session of AVAILITY and marks its claims billed
// (production assumed); a send that an earlier run left open is settled first, and <answer> ("yes",
// "no", "cancel") is the clerk's choice when asked, or "return": every question but the one before the
// send (the clerk chose to send) gets the answer its default button gives. <stop> kills the process with SIGKILL at one moment:
// "recorded" (the send recorded), "upload-began" (before the first byte), "mid-upload" (half the bytes
// gone), "uploaded" (before the marking), "marked" (marked, the record not yet closed), or "none".
// Connection type 4 "encrypts" by copying (see CopyAsEncrypted). Every message is printed on standard output, one a line. Exit 0 when the road ended.
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "core/data/TdmQuery.h"
#include "core/data/VerificationTables.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "tests/transmission/SendTestParts.h"
#include "transmission/billing/ClaimBillingMarker.h"
#include "transmission/dispatch/TransmissionDispatch.h"
#include "transmission/road/SendJournal.h"
#include "transmission/road/SendRoad.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

QString stopAt;

void maybeStop(const char *moment)
{
    if (stopAt == QLatin1String(moment)) {
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
}

void print(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

class PrintingPrompter final : public platform::Prompter {
public:
    // `settle` unset: Return at every question.
    explicit PrintingPrompter(std::optional<Answer> settle) : settle_(settle) {}
    void showMessage(const QString &text, Icon) override { print(text); }
    bool askYesNo(const QString &text, Answer defaultAnswer) override
    {
        print(text);
        if (text.startsWith(QStringLiteral("Do you wish to send")))
            return true;
        return !settle_ && defaultAnswer == Answer::Yes;
    }
    Answer askYesNoCancel(const QString &text, Answer defaultAnswer) override
    {
        print(text);
        return settle_.value_or(defaultAnswer);
    }
    bool askText(const QString &, const QString &, QString *, bool) override { return false; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QStringList chooseOpenFiles(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

private:
    std::optional<Answer> settle_;
};

// The clearinghouse sessions without the session window.
class Sessions final : public SessionRoutines {
public:
    explicit Sessions(const TransmissionSettings &settings) : settings_(settings) {}
    bool SetupFTP() override { return true; }
    bool runRoutine(const RoutineCall &call) override { return FtpSession(settings_, hooks()).run(call).sent; }
    int ReceivedFiles() const override { return 0; }
    bool FileReceived() const override { return false; }
    void watchUploads(const UploadWatch &watch) override { watch_ = watch; }
    UploadCheck checkUpload(const RoutineCall &call, const QString &remotePath, qint64 size, QString *detail) override
    {
        return FtpSession(settings_, hooks()).checkUpload(call, remotePath, size, detail);
    }

private:
    FtpSession::Hooks hooks()
    {
        FtpSession::Hooks h;
        h.message = print;
        h.upload = watch_;
        const auto starting = watch_.starting;
        if (starting)
            h.upload.starting = [starting](const QString &local, const QString &remote, qint64 size) {
                starting(local, remote, size);
                maybeStop("upload-began");
            };
        h.progress = [](qint64 done, qint64 total) {
            if (total > 0 && done * 2 >= total)
                maybeStop("mid-upload");
            return true;
        };
        return h;
    }

    const TransmissionSettings &settings_;
    UploadWatch watch_;
};

// Stands in for gpg on connection type 4: the file as it is, under the name an encrypted file gets.
class CopyAsEncrypted final : public ClaimEncryptor {
public:
    QString DoEncryptGPG(const QString &file, const QString &, const QString &) override
    {
        const QString encrypted = file + QStringLiteral(".pgp");
        QFile::remove(encrypted);
        return QFile::copy(file, encrypted) ? encrypted : QString();
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 9)
        return 2;
    const QString data = args.at(0);
    stopAt = args.at(7);
    const QString answer = args.at(8);
    using Answer = platform::Prompter::Answer;
    PrintingPrompter prompter(answer == QLatin1String("return") ? std::nullopt
                              : answer == QLatin1String("yes")  ? std::optional(Answer::Yes)
                              : answer == QLatin1String("no")   ? std::optional(Answer::No)
                                                                : std::optional(Answer::Cancel));
    platform::SystemClock clock;
    TdmQuery dm(clock);
    RunValues run;
    run.ReceiverCode = QStringLiteral("DEMO01");
    run.ClearinghouseCode = QStringLiteral("AVAILITY");
    run.submitterId = args.at(4);
    run.dataFolder = data;
    run.dictionaryPath = data + QStringLiteral("MWDDF.ADD");
    run.medisoftDataVersion = 28;
    run.workingFolder = args.at(1);
    run.ownTableFolder = data + QStringLiteral("Tessaline/");
    TransmissionSettings settings(args.at(2), QString());
    DispatchInputs in;
    in.clearinghouseCode = run.ClearinghouseCode;
    in.connectionType = args.at(6).toInt();
    in.submitterId = args.at(4);
    in.submitterPassword = args.at(5);
    in.workingFolder = run.workingFolder;
    in.recipientKeyId = QStringLiteral("TESTKEY");   // the settings file's [Dispatch] AvailityKeyId, for type 4
    ReceiverLine row;
    row.ftpAddress = args.at(3);
    try {
        dm.connDatapath.openPractice(run.dictionaryPath);
        dm.connCorvessa.openFolder(run.ownTableFolder);
        Sessions sessions(settings);
        NoDialup dialup;
        CopyAsEncrypted encryptor;
        TransmissionDispatch dispatch({settings, prompter, sessions, dialup, encryptor, [row] { return row; }, {}, {}});
        SendJournal journal(dm, clock, prompter, [&](const SendRecord &record, QString *detail) {
            return dispatch.checkUpload(in, record.claimKind, record.remotePath, record.size, detail);
        });
        SendRoad::Steps steps;
        steps.settle = [&] { journal.settle(run.ReceiverCode); };
        steps.prepareTables = [&] { verificationtables::recreate(dm.connCorvessa); };
        steps.build = [&](const QStringList &filters, const QString &code, const QString &kind, const QString &sequence,
                          bool diagnostic) {
            ClaimFileBuilder builder(dm, run, clock, QStringLiteral("4.0.0.0"), BuildSettings{}, &makeLoopWriters);
            NoBuildProgress progress;
            const ClaimFileBuilder::Result result =
                builder.BuildAnsiFile({filters, code, kind, sequence, diagnostic}, ClaimOptions::defaults(), progress);
            return SendRoad::Built{result.fileName, result.failed};
        };
        steps.showBuildErrors = [] {};
        steps.verifiedClaims = [&] {
            platform::db::Query q = dm.verify.qryVerifyClaims();
            int n = 0;
            while (q.next())
                ++n;
            return n;
        };
        steps.heldClaims = [&] { return SendJournal::heldNotice(dm.connCorvessa); };
        steps.recordSend = [&](const QString &path) {
            journal.begin(run.ReceiverCode, QStringLiteral("P"), BillingPlan::Carrier::Primary, true, false, path);
            sessions.watchUploads(journal.uploadWatch());
            maybeStop("recorded");
        };
        steps.notSent = [&] { journal.notSent(); };
        steps.transmit = [&](const QString &kind, const QString &path, int &received, bool &) {
            return dispatch.TransmitClaims(in, kind, path, received);
        };
        steps.markBilled = [&](int) {
            maybeStop("uploaded");
            if (stopAt == QLatin1String("marked")) {
                ClaimBillingMarker(dm, clock).SetBillStatus1(run.ReceiverCode, true);
                maybeStop("marked");
            }
            return journal.markBilled(run.ReceiverCode, BillingPlan::Carrier::Primary, true);
        };
        steps.receiveOnly = [] {};
        steps.showReports = [] {};
        SendRoad::Options options;
        options.clearinghouseCode = run.ClearinghouseCode;
        const QStringList filters = {"", "", "", "", "", "", "", "", "01/01/1980", "12/31/2050", ""};
        SendRoad(prompter, steps).SendClaims(QStringLiteral("P"), {filters, 0, false}, options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
