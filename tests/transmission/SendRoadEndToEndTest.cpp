// The whole send road on the demo practice against real servers: a claim file built by the claim
// builder is encrypted with gpg, uploaded to vsftpd (or sshd), its claims are marked billed in the
// practice database, and the clearinghouse's reports are downloaded, decrypted and filed in the
// reports index. And the same road with the upload refused.

#include "claims/builder/ClaimFileBuilder.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "core/data/VerificationTables.h"
#include "core/data/TdmQuery.h"
#include "tests/support/ScriptedPrompter.h"
#include "platform/db/Query.h"
#include "reports/index/EdiFilesStore.h"
#include "tests/support/LocalServers.h"
#include "tests/transmission/SendTestParts.h"
#include "tests/utilities/GpgTestHome.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "transmission/billing/ClaimBillingMarker.h"
#include "transmission/dispatch/LibraryServices.h"
#include "transmission/dispatch/TransmissionDispatch.h"
#include "transmission/road/ReportFiling.h"
#include "transmission/road/SendJournal.h"
#include "transmission/road/SendRoad.h"
#include "transmission/windows/TfrmFtp.h"
#include "utilities/FileEncryption.h"
#include "utilities/PasswordCipher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Builds the file for claim 1 of a generated demo practice, sends it through SendRoad to a local
// FTP or SSH server, and checks what is then on the server, in the claim table and in the reports
// index. SetUp opens the databases and the index; a test starts its server, writes its settings
// and calls runRoad, which plugs real objects into the road's step callbacks. The fixture's
// members carry the results back: claimName from the build step and prompter.shown for the
// messages. The settings must be made before runRoad, which dereferences them, and a server that
// does not start skips the test.
class SendRoadEndToEnd : public GpgTestHome {
protected:
    void SetUp() override
    {
        const QString data = dir.path() + QStringLiteral("DEMO/");
        demo::makeDemoPractice({.dataFolder = data, .claims = 0});
        run.ReceiverCode = QStringLiteral("DEMO01");
        run.ClearinghouseCode = QStringLiteral("AVAILITY");
        run.submitterId = QStringLiteral("DEMO1234");
        run.dataFolder = data;
        run.dictionaryPath = data + QStringLiteral("MWDDF.ADD");
        run.medisoftDataVersion = 28;
        run.workingFolder = work();
        // The same folder that connCorvessa opens below, so the builder's run values and the data
        // module refer to one set of tables.
        run.ownTableFolder = data + QStringLiteral("Tessaline/");
        dm.connDatapath.openFile(data + QStringLiteral("MWDDF.ADD"));
        QDir().mkpath(data + QStringLiteral("Tessaline/"));
        dm.connCorvessa.openFolder(data + QStringLiteral("Tessaline/"));
        QDir().mkpath(work());
        QDir().mkpath(reportsFolder());
        reportsDb.openFolder(reportsFolder());
        ReportsIndexHandoffs handoffs;
        // The pass phrase goes in as a callback returning the form that Encryptpwd gives, not as
        // the plain text.
        handoffs.decryptFiles = reportfiling::decryptHandoff(downloads, work(), [] {
            return PasswordCipher().Encryptpwd(QString::fromLatin1(PassPhrase));
        });
        index = std::make_unique<ReportsIndex>(reportsDb, reportsFolder(), QStringLiteral("AVAILITY"), handoffs);
        index->SetupDB();
        // Read after the practice exists and before any send, so a test can tell an untouched
        // claim from a marked one.
        before = claimStatus(1);
    }

    QString work() const { return dir.path() + QStringLiteral("work/"); }
    // Kept apart from the working folder: a filed file shows as gone from one and present in the
    // other.
    QString reportsFolder() const { return dir.path() + QStringLiteral("reports/"); }

    // The 16-hex-digit ID of the test's key, as Connection Setup shows it.
    QString keyId() const
    {
        QProcess gpg;
        gpg.start(QString::fromLatin1(SystemGpg), {"--homedir", home_, "--with-colons", "--list-keys", KeyEmail});
        gpg.waitForFinished(30000);
        for (const QString &line : QString::fromLatin1(gpg.readAll()).split('\n')) {
            // With --with-colons gpg prints one record a line, and the fifth field of a "pub"
            // record is the key ID; section() counts from 0, hence 4. No such record gives an
            // empty string, which the encrypted FTP test catches by its length check.
            if (line.startsWith(QStringLiteral("pub:")))
                return line.section(':', 4, 4);
        }
        return {};
    }

    // A report the clearinghouse encrypted for the practice's key.
    void encryptedReport(const QString &path, const QByteArray &text)
    {
        const QString plain = dir.file(QStringLiteral("report.tmp"));
        testsupport::writeFile(plain, text);
        const FileEncryption::Outcome made = FileEncryption().DoEncryptGPG(plain, QString::fromLatin1(KeyEmail), QString());
        // An empty result means the encryption failed. ASSERT leaves just this helper, so the
        // calling test still runs on after a failure here.
        ASSERT_FALSE(made.result.isEmpty()) << made.messages.join('\n').toStdString();
        // QFile::rename does not overwrite, so an earlier file of that name has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(made.result, path));
        // Read and write for everyone, because the server may open the file under another account
        // than the one running the test.
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
    }

    int submissions(int claim)
    {
        platform::db::Query q(dm.connDatapath, QStringLiteral(R"(SELECT "Primary Submission Count" FROM "MWCLA" WHERE "Claim Number" = :c)"));
        q.bind(":c", claim).exec();
        // -1 tells a missing claim from one with a count of 0.
        return q.next() ? q.integer("Primary Submission Count") : -1;
    }

    QString claimStatus(int claim)
    {
        platform::db::Query q(dm.connDatapath, QStringLiteral(R"(SELECT "Claim Status 1" FROM "MWCLA" WHERE "Claim Number" = :c)"));
        q.bind(":c", claim).exec();
        // A missing claim gives an empty string.
        return q.next() ? q.text("Claim Status 1") : QString();
    }

    // Runs the road with "Yes" at the question; the claim builder's step writes the fixture file and
    // the verification row of claim 1.
    void runRoad(const DispatchInputs &in, const ReceiverLine &row)
    {
        // Emptied first, so that a run which does not reach the build step leaves no name from the
        // run before. A test that needs the earlier name must copy it before calling again.
        claimName.clear();
        TfrmFtp frmFtp(TfrmFtp::Services{*settings, prompter, nullptr,
                                         reportfiling::registrar(*index, [this](const QStringList &m) { prompter.shown << m; }),
                                         {}});
        NoDialup dialup;
        EncryptExport encryptor(nullptr);
        // The receiver row is captured by value and handed out whenever the dispatch asks for it.
        TransmissionDispatch dispatch(TransmissionDispatch::Services{*settings, prompter, frmFtp, dialup, encryptor,
                                                                     [row] { return row; }, {},
                                                                     // as the program does: what an earlier
                                                                     // download left is filed first
                                                                     [this] { prompter.shown << index->ImportNew(work()); }});
        // Many of these callbacks hold references to the locals of this function (dispatch,
        // journal, frmFtp, the inputs), so the steps must not outlive it; SendClaims runs to its
        // end at the bottom.
        SendRoad::Steps steps;
        steps.prepareTables = [this] { verificationtables::recreate(dm.connCorvessa); };
        steps.build = [this](const QStringList &filters, const QString &code, const QString &kind,
                             const QString &sequence, bool diagnostic) {
            ClaimFileBuilder builder(dm, run, clock, QStringLiteral("4.0.0.0"), BuildSettings{}, &makeLoopWriters);
            NoBuildProgress progress;
            const ClaimFileBuilder::Result result =
                builder.BuildAnsiFile({filters, code, kind, sequence, diagnostic}, ClaimOptions::defaults(), progress);
            // EXPECT and not ASSERT: the lambda returns a value, and ASSERT can only be used where
            // the function returns void.
            EXPECT_FALSE(result.failed) << result.errors.toStdString();
            // The bare name is kept because the tests look for it in several folders: the working
            // folder, the reports folder and the server's SendFiles.
            claimName = QFileInfo(result.fileName).fileName();
            return SendRoad::Built{result.fileName, result.failed};
        };
        // Counts by walking the query's rows. With 0 rows the road says that no claims match and
        // stops before the send question.
        steps.verifiedClaims = [this] {
            platform::db::Query q = dm.verify.qryVerifyClaims();
            int n = 0;
            while (q.next())
                ++n;
            return n;
        };
        // The journal settles an unfinished send by asking the server: this callback passes the
        // recorded remote path and size to the dispatch, which checks them over the same
        // connection inputs as the send.
        SendJournal journal(dm, clock, prompter, [&](const SendRecord &record, QString *detail) {
            return dispatch.checkUpload(in, record.claimKind, record.remotePath, record.size, detail);
        });
        steps.settle = [&] { journal.settle(QStringLiteral("DEMO01")); };
        // The send is entered in the journal before the upload watch is attached, so whatever the
        // watch reports belongs to an open record. The fifth value is true for connection types of
        // 0 and below; the types used here, 2 and 4, give false.
        steps.recordSend = [&](const QString &path) {
            journal.begin(QStringLiteral("DEMO01"), QStringLiteral("P"), BillingPlan::Carrier::Primary, true,
                          in.connectionType <= 0, path);
            frmFtp.watchUploads(journal.uploadWatch());
        };
        steps.notSent = [&] { journal.notSent(); };
        steps.transmit = [&](const QString &kind, const QString &path, int &received, bool &sentSoFar) {
            try {
                return dispatch.TransmitClaims(in, kind, path, received);
            } catch (...) {
                // An exception loses the return value, so the upload's outcome is taken from the
                // session before the exception goes on. That lets the road mark claims whose file
                // had already arrived when a later part of the session failed.
                sentSoFar = frmFtp.SendResult();
                throw;
            }
        };
        // The throw comes before journal.markBilled, so the record made by recordSend stays open,
        // as it would if the program ended there, and the next run has something to settle. The
        // carrier is fixed to primary here and in recordSend, which fits the sequence 0 passed
        // below; another sequence would need both changed.
        steps.markBilled = [&](int) {
            if (stopBeforeMarking)
                throw std::runtime_error("the program stopped here");
            return journal.markBilled(QStringLiteral("DEMO01"), BillingPlan::Carrier::Primary, true);
        };
        steps.receiveOnly = [&] { dispatch.ReceiveOnly(in); };
        steps.showReports = [this] { reportsWindowOpened = true; };
        // Answers the send question. A run that finds no claims does not ask it and leaves the
        // answer in the queue.
        prompter.queue(true);
        SendRoad::Options options;
        options.clearinghouseCode = QStringLiteral("AVAILITY");
        options.reportsFolder = reportsFolder();
        // Claim 1 only: the Medicare claim with a Medigap crossover, ready to send.
        const QStringList filters = {"", "", "1", "1", "", "", "", "", "01/01/1980", "12/31/2050", ""};
        SendRoad(prompter, steps).SendClaims(QStringLiteral("P"), {filters, 0, false}, options);
    }

    // The recipient key is left unset; the FTP tests, which send encrypted with type 4, add it
    // themselves, while the SFTP tests use type 2 with an empty password.
    DispatchInputs inputs(int type, const QString &login, const QString &password)
    {
        DispatchInputs in;
        in.clearinghouseCode = QStringLiteral("AVAILITY");
        in.connectionType = type;
        in.submitterId = login;
        in.submitterPassword = password;
        in.workingFolder = work();
        return in;
    }

    std::optional<EdiFilesStore::Row> indexed(const QString &name) { return EdiFilesStore(reportsDb).find(name); }

    testsupport::TempDir dir;
    // Must stay above dm, which is constructed from it: members are initialised in the order they
    // are declared. The fixed time gives the builder and the journal the same date on any day the
    // test runs.
    platform::FixedClock clock{QDateTime(QDate(2011, 11, 2), QTime(9, 30))};
    TdmQuery dm{clock};
    platform::db::Connection reportsDb;
    testsupport::ScriptedPrompter prompter;
    DownloadedFiles downloads{[](const QString &destination, const QString &file, const QString &passPhrase) {
                                  return decryptDownloadedFile(nullptr, destination, file, passPhrase);
                              },
                              [this](const QString &m) { prompter.shown << m; }};
    // Declared after reportsDb and downloads, so it is destroyed before the connection and the
    // download list it was made with.
    std::unique_ptr<ReportsIndex> index;
    std::unique_ptr<TransmissionSettings> settings;
    QString before;
    bool reportsWindowOpened = false;
    RunValues run;
    QString claimName;   // the built file's name
    bool stopBeforeMarking = false;   // the program stops between the upload and the marking
};

TEST_F(SendRoadEndToEnd, EncryptedSendOverFtpMarksTheClaimsAndFilesTheDecryptedReports)
{
    testsupport::FtpServer server;
    if (!server.start())
        GTEST_SKIP() << server.error().toStdString();
    QDir().mkpath(server.root() + "SendFiles");
    QDir().mkpath(server.root() + "ReceiveFiles");
    // Full rights for everyone: creating a file in SendFiles and deleting one from ReceiveFiles
    // both need write permission on the folder itself, for the account the server uses.
    QFile::setPermissions(server.root() + "SendFiles", QFileDevice::Permissions(0x7777));
    QFile::setPermissions(server.root() + "ReceiveFiles", QFileDevice::Permissions(0x7777));
    encryptedReport(server.root() + "ReceiveFiles/R1.TXT.PGP", "CLAIM ACCEPTED\n");

    const QString id = keyId();
    // Stops here if gpg listed no key, since an empty ID would go into both the settings and the
    // inputs.
    ASSERT_EQ(id.size(), 16);
    testsupport::writeFile(dir.file("transmission.ini"), "[Dispatch]\nAvailityKeyId=" + id.toUtf8() + "\n");
    settings = std::make_unique<TransmissionSettings>(dir.file("transmission.ini"), QString());
    DispatchInputs in = inputs(4, server.user(), server.password());
    in.recipientKeyId = id;
    ReceiverLine row;
    row.ftpAddress = QStringLiteral("127.0.0.1:%1").arg(server.port());
    runRoad(in, row);

    // The upload carries the claim file's name plus ".pgp" and is ASCII-armoured, so its first
    // line can be compared as text.
    EXPECT_TRUE(testsupport::readFile(server.root() + "SendFiles/" + claimName + ".pgp").startsWith("-----BEGIN PGP MESSAGE"));
    EXPECT_EQ(claimStatus(1), QStringLiteral("2"));
    // A downloaded report is removed from the server's folder.
    EXPECT_TRUE(QDir(server.root() + "ReceiveFiles").entryList(QDir::Files).isEmpty());
    // The report is indexed under its name without ".PGP", that is, as the decrypted file.
    const auto report = indexed(QStringLiteral("R1.TXT"));
    ASSERT_TRUE(report.has_value()) << prompter.shown.join('\n').toStdString();
    EXPECT_EQ(report->type, 10);
    EXPECT_EQ(testsupport::readFile(reportsFolder() + "R1.TXT"), QByteArray("CLAIM ACCEPTED\n"));
    EXPECT_TRUE(prompter.shown.contains(QStringLiteral("1 Reports downloaded."))) << prompter.shown.join('\n').toStdString();
    EXPECT_FALSE(reportsWindowOpened);
    // The plain claim file, which the session does not register, is filed by the download that
    // follows the send, as the reports window would file it.
    EXPECT_FALSE(QFileInfo::exists(work() + claimName));
    // This road files the claim file under its upper-case name, both in the index and on disk,
    // unlike the SFTP road below, which keeps the name as built.
    EXPECT_TRUE(indexed(claimName.toUpper()).has_value());
    EXPECT_TRUE(QFileInfo::exists(reportsFolder() + claimName.toUpper()));
}

TEST_F(SendRoadEndToEnd, ARefusedUploadMarksNothingAndLeavesNothingToRegister)
{
    testsupport::FtpServer server;
    if (!server.start())
        GTEST_SKIP() << server.error().toStdString();
    QDir().mkpath(server.root() + "SendFiles");   // not writable by the account
    const QString id = keyId();
    testsupport::writeFile(dir.file("transmission.ini"), "[Dispatch]\nAvailityKeyId=" + id.toUtf8() + "\n");
    settings = std::make_unique<TransmissionSettings>(dir.file("transmission.ini"), QString());
    DispatchInputs in = inputs(4, server.user(), server.password());
    in.recipientKeyId = id;
    ReceiverLine row;
    row.ftpAddress = QStringLiteral("127.0.0.1:%1").arg(server.port());
    runRoad(in, row);

    // Without a name the index checks at the end would pass without testing anything, so the build
    // must be known to have happened.
    ASSERT_FALSE(claimName.isEmpty());
    EXPECT_EQ(claimStatus(1), before);
    EXPECT_TRUE(prompter.shown.contains(QStringLiteral("The file was not sent.")));
    // Neither the plain claim file nor an encrypted copy may stay behind, because the import of
    // the next line files what it finds in this folder.
    EXPECT_TRUE(QDir(work()).entryList(QDir::Files).isEmpty()) << QDir(work()).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(index->ImportNew(work()).isEmpty());
    // Both names are looked up, since either the plain or the encrypted file could have been
    // registered.
    EXPECT_FALSE(indexed(claimName).has_value());
    EXPECT_FALSE(indexed(claimName + ".PGP").has_value());
}

TEST_F(SendRoadEndToEnd, SftpSendRegistersTheClaimFileAndTheReports)
{
    testsupport::SshServer server;
    if (!server.start(true))
        GTEST_SKIP() << server.error().toStdString();
    QDir().mkpath(server.files() + "SendFiles");
    QDir().mkpath(server.files() + "ReceiveFiles");
    // Plain text, unlike the report of the FTP test: no decryption takes part on this road.
    testsupport::writeFile(server.files() + "ReceiveFiles/R2.TXT", "REPORT TWO\n");
    settings = std::make_unique<TransmissionSettings>(writeSftpSettings(server, dir.path()), QString());
    ReceiverLine row;
    row.ftpAddress = QStringLiteral("127.0.0.1:%1").arg(server.port());
    runRoad(inputs(2, server.user(), QString()), row);

    EXPECT_TRUE(claimName.endsWith(QStringLiteral(".837"))) << claimName.toStdString();
    // The file arrives unencrypted under its own name; "ISA" opens the first segment of an X12
    // interchange.
    EXPECT_TRUE(testsupport::readFile(server.files() + "SendFiles/" + claimName).startsWith("ISA*"))
        << prompter.shown.join('\n').toStdString();
    EXPECT_EQ(claimStatus(1), QStringLiteral("2"));
    const auto sent = indexed(claimName);
    ASSERT_TRUE(sent.has_value());
    // A sent claim file has type 5 in the index, where the downloaded report of the FTP test has
    // type 10.
    EXPECT_EQ(sent->type, 5);
    EXPECT_TRUE(QFileInfo::exists(reportsFolder() + claimName));
    EXPECT_TRUE(indexed(QStringLiteral("R2.TXT")).has_value());
    // The file was moved into the reports folder, not copied.
    EXPECT_FALSE(QFileInfo::exists(work() + claimName));
}

}  // namespace

namespace {

// The program stops after the file reached the SFTP server and before its claims were marked. The next
// send finds the file whole on the server, marks its claims billed, says so, and builds nothing again:
// one file on the server, each claim billed once.
TEST_F(SendRoadEndToEnd, ASendStoppedBeforeTheMarkingIsSettledByTheServersFolderAtTheNextSend)
{
    testsupport::SshServer server;
    if (!server.start(true))
        GTEST_SKIP() << server.error().toStdString();
    QDir().mkpath(server.files() + "SendFiles");
    settings = std::make_unique<TransmissionSettings>(writeSftpSettings(server, dir.path()), QString());
    ReceiverLine row;
    row.ftpAddress = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const DispatchInputs in = inputs(2, server.user(), QString());

    stopBeforeMarking = true;
    EXPECT_THROW(runRoad(in, row), std::runtime_error);
    // The second runRoad clears claimName, so the name is saved now.
    const QString first = claimName;
    // Together with the next check this fixes the state to be settled: the file is on the server
    // and the claim still has its old status.
    ASSERT_TRUE(QFileInfo::exists(server.files() + "SendFiles/" + first));
    EXPECT_EQ(claimStatus(1), before);

    stopBeforeMarking = false;
    // Makes shown[0] below the first message of the second run.
    prompter.shown.clear();
    runRoad(in, row);
    // Exactly one file of the first name: a second upload would show as another entry or another
    // name.
    EXPECT_EQ(QDir(server.files() + "SendFiles").entryList(QDir::Files), QStringList{first});
    EXPECT_EQ(claimStatus(1), QStringLiteral("2"));
    // One billing in all, although the claim went through two runs.
    EXPECT_EQ(submissions(1), 1);
    ASSERT_FALSE(prompter.shown.isEmpty());
    // The settling speaks first and the empty build after it: the claim was marked before the
    // filters were applied, so the build finds nothing left to send.
    EXPECT_TRUE(prompter.shown[0].contains(QStringLiteral("holds the whole file"))) << prompter.shown.join('\n').toStdString();
    EXPECT_TRUE(prompter.shown.contains(QStringLiteral("There are no claims that match the current filters.")))
        << prompter.shown.join('\n').toStdString();
}

}  // namespace
