// Every clearinghouse routine that the session table sets apart, run against vsftpd on 127.0.0.1:
// the folders it sends into, the folders it reads, what it does with a report once fetched, what it
// registers, and the messages of a missing folder.

#include "tests/support/LocalServers.h"
#include "tests/transmission/SessionFixture.h"

#include <QFileInfo>

namespace {

struct RoutineCase {
    const char *name;
    const char *routine;
    int type;
    const char *kind;
    const char *subOffice;
    bool send;
    QStringList tree;         // on the server before the run
    bool sent;
    int received;
    QStringList present;      // on the server after the run
    QStringList gone;         // no longer on the server
    const char *registered;   // "S:" sent, "F:" fetched, "|"-joined
    const char *messages;
};

class ClearinghouseSessionTest : public SessionFixture {
protected:
    void SetUp() override
    {
        if (!serverRootIsTheTestFolder())
            GTEST_SKIP() << "vsftpd keeps the session in the test's folder only when run by root";
        if (!server.start())
            GTEST_SKIP() << "vsftpd could not be started here: " << server.error().toStdString();
        writeSettings("[Connections]\n");
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }

    testsupport::FtpServer server;
};

TEST_F(ClearinghouseSessionTest, EachRoutineWorksThroughItsOwnFolders)
{
    const RoutineCase cases[] = {
        {"Availity sends into SendFiles and fetches nothing on a send", "ftpAVAILITY", 4, "", "", true,
         {"SendFiles/", "ReceiveFiles/R1.TXT=r1"}, true, 0, {"SendFiles/C.837", "ReceiveFiles/R1.TXT"}, {}, "S:C.837", ""},
        {"Availity fetches files only and deletes them", "ftpAVAILITY", 4, "", "", false,
         {"SendFiles/", "ReceiveFiles/R1.TXT=r1", "ReceiveFiles/R2.TXT=r2", "ReceiveFiles/SUB/"}, false, 2,
         {"ReceiveFiles/SUB"}, {"ReceiveFiles/R1.TXT", "ReceiveFiles/R2.TXT"}, "F:R1.TXT|F:R2.TXT", ""},
        {"Availity without SendFiles", "ftpAVAILITY", 4, "", "", true, {"sendfile/"}, false, 0, {}, {}, "",
         "The inbound directory could not be found on the server."},
        {"a lower-case sendfiles folder is found", "ftpAVAILITY", 4, "", "", true, {"sendfiles/"}, false, 0, {}, {}, "",
         "The upload of C.837 failed (Could not upload"},
        {"Availity without ReceiveFiles", "ftpAVAILITY", 4, "", "", false, {"SendFiles/"}, false, 0, {}, {}, "",
         "Outbound directory could not be found."},
        {"Practice Insight leaves its responses", "ftpPINSIGHT", 4, "", "", false, {"batches/", "responses/A.RSP=a"},
         false, 1, {"responses/A.RSP"}, {}, "F:A.RSP", ""},
        {"ZirMed sends into Upload", "ftpZirMed", 4, "", "", true, {"Upload/", "Download/"}, true, 0, {"Upload/C.837"},
         {}, "S:C.837", ""},
        {"ZirMed archives what it fetched", "ftpZirMed", 4, "", "", false,
         {"Upload/", "Download/Archive/", "Download/Z.TXT=z"}, false, 1, {"Download/Archive/Z.TXT"}, {"Download/Z.TXT"},
         "F:Z.TXT", ""},
        {"TMHP skips BID files", "ftpTMHP", 2, "", "", false,
         {"dropbox/", "download/batch/X.BID=b", "download/batch/y.bid=b", "download/batch/X.BIDS=c"}, false, 1,
         {"download/batch/X.BID", "download/batch/y.bid"}, {"download/batch/X.BIDS"}, "", ""},
        {"Gateway EDI goes on without csrreports", "ftpGEDI", 4, "", "", false,
         {"claims/", "remits/M.835=m", "997/K.997=k"}, false, 2, {}, {"remits/M.835", "997/K.997"}, "",
         "Outbound directory csrreports could not be found."},
        {"ENS fetches after a send, registering nothing", "ftpENS", 4, "", "", true,
         {"IN/", "OUT/O.TXT=o", "835/E.835=e"}, true, 2, {"IN/C.837"}, {"OUT/O.TXT", "835/E.835"}, "", ""},
        {"P2PLink skips TEMP", "ftpP2P", 4, "", "", false, {"Inbound/", "OUTBOUND/temp=t", "OUTBOUND/P.TXT=p"}, false, 1,
         {"OUTBOUND/temp"}, {"OUTBOUND/P.TXT"}, "", ""},
        {"THIN leaves its reports and fetches after a send", "ftpTHIN", 4, "", "", true,
         {"inbound/", "outbound/T.TXT=t"}, true, 1, {"inbound/C.837", "outbound/T.TXT"}, {}, "", ""},
        {"CareVu upper-cases the claim kind", "ftpCareVu", 4, "p", "", true, {"anonymous/anonymous_ftp/in/x12_837p_a1/"},
         true, 0, {"anonymous/anonymous_ftp/in/x12_837p_a1/C.837"}, {}, "S:C.837", ""},
        {"CareVu without the institutional folder", "ftpCareVu", 4, "I", "", true,
         {"anonymous/anonymous_ftp/in/x12_837p_a1/"}, false, 0, {}, {}, "",
         "The inbound institutional directory could not be found."},
        {"CareVu fetches each subfolder of out", "ftpCareVu", 4, "", "", false,
         {"anonymous/anonymous_ftp/in/", "anonymous/anonymous_ftp/out/RPT/A.TXT=a"}, false, 1, {},
         {"anonymous/anonymous_ftp/out/RPT/A.TXT"}, "F:A.TXT", ""},
        {"RealMed sends institutional claims into CLAIMS/INPUT of the sub-office", "ftpRealMed", 4, "I", "North", true,
         {"anonymous/North/CLAIMS/INPUT/"}, true, 0, {"anonymous/North/CLAIMS/INPUT/C.837"}, {}, "S:C.837", ""},
        {"RealMed reads its seven folders", "ftpRealMed", 4, "", "", false,
         {"anonymous/CLAIMS/OUTPUT/X1/R.TXT=r", "anonymous/REPORTS/Y/S.TXT=s"}, false, 2, {},
         {"anonymous/CLAIMS/OUTPUT/X1/R.TXT", "anonymous/REPORTS/Y/S.TXT"}, "F:R.TXT|F:S.TXT", ""},
        {"CLAIMSNET sends into the login folder's import", "ftpCLAIMSNET", 4, "", "", true, {"import/"}, true, 0,
         {"import/C.837"}, {}, "", ""},
        {"CLAIMSNET fetches nothing", "ftpCLAIMSNET", 4, "", "", false, {"import/", "export/E.TXT=e"}, false, 0,
         {"export/E.TXT"}, {}, "", ""},
    };
    for (const RoutineCase &c : cases) {
        SCOPED_TRACE(c.name);
        clearTree(server.root());
        makeTree(server.root(), c.tree);
        clearCollected();
        RoutineCall rc = call(c.routine, host(), c.type, c.send ? claimFile() : QString());
        rc.login = server.user();
        rc.password = server.password();
        rc.claimKind = QString::fromLatin1(c.kind);
        rc.subOffice = QString::fromLatin1(c.subOffice);
        const SessionOutcome outcome = run(rc);
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(outcome.receivedFiles, c.received);
        EXPECT_EQ(outcome.fileReceived, c.received > 0);
        for (const QString &path : c.present)
            EXPECT_TRUE(QFileInfo::exists(server.root() + path)) << path.toStdString();
        for (const QString &path : c.gone)
            EXPECT_FALSE(QFileInfo::exists(server.root() + path)) << path.toStdString();
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), c.received);
        EXPECT_EQ(registered.join(QLatin1Char('|')), QString::fromLatin1(c.registered));
        if (*c.messages)
            EXPECT_TRUE(messages.value(0).startsWith(QString::fromLatin1(c.messages))) << messages.join('\n').toStdString();
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_TRUE(top.contains(QStringLiteral("This session is not encrypted: the login and the files travel in the clear.")));
    }
}

TEST_F(ClearinghouseSessionTest, UnsafeNamesAreSkippedAndAFailedUploadIsNotSent)
{
    makeTree(server.root(), {"SendFiles/", "ReceiveFiles/x\\..\\y=evil", "ReceiveFiles/GOOD.TXT=ok"});
    RoutineCall receive = call("ftpAVAILITY", host(), 4);
    receive.login = server.user();
    receive.password = server.password();
    const SessionOutcome fetched = run(receive);
    EXPECT_EQ(fetched.receivedFiles, 1);
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("GOOD.TXT")});
    EXPECT_TRUE(top.contains(QStringLiteral("Skipped \"x\\..\\y\": the name cannot be a local file name."))) << top.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(server.root() + "ReceiveFiles/x\\..\\y"));

    // The server refuses the upload: a folder the anonymous account may not write.
    clearCollected();
    QFile::setPermissions(server.root() + "SendFiles", QFileDevice::Permissions(0x7755));
    RoutineCall send = receive;
    send.fileName = claimFile();
    const SessionOutcome refused = run(send);
    EXPECT_FALSE(refused.sent);
    EXPECT_TRUE(registered.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The upload of C.837 failed (Could not upload")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("before any byte of it was sent: the file is not sent.")))
        << messages[0].toStdString();
}

TEST_F(ClearinghouseSessionTest, AReportThatCannotBeFetchedAfterASendLeavesTheFileSent)
{
    makeTree(server.root(), {"IN/", "OUT/O.TXT=o", "OUT/LOCKED.TXT=x"});
    QFile::setPermissions(server.root() + "OUT/LOCKED.TXT", QFileDevice::Permissions());   // the server may not read it
    RoutineCall send = call("ftpENS", host(), 4, claimFile());
    send.login = server.user();
    send.password = server.password();
    const SessionOutcome outcome = run(send);
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.receivedFiles, 1);
    EXPECT_EQ(outcome.failedDownloads, QStringList{QStringLiteral("LOCKED.TXT")});
    EXPECT_EQ(messages, QStringList{QStringLiteral("These reports could not be downloaded: LOCKED.TXT")});
    EXPECT_TRUE(QFileInfo::exists(server.root() + "IN/C.837"));
    EXPECT_TRUE(QFileInfo::exists(server.root() + "OUT/LOCKED.TXT"));
    EXPECT_FALSE(QFileInfo::exists(local.file(QStringLiteral("LOCKED.TXT"))));
}

TEST_F(ClearinghouseSessionTest, ActiveModeAndPlainFtpOnlyWhereTheTableSaysSo)
{
    makeTree(server.root(), {"SendFiles/"});
    RoutineCall send = call("ftpAVAILITY", host(), 4, claimFile());
    send.login = server.user();
    send.password = server.password();
    send.activeFlag = 1;
    EXPECT_TRUE(run(send).sent);
    EXPECT_TRUE(QFileInfo::exists(server.root() + "SendFiles/C.837"));
    EXPECT_TRUE(top.contains(QStringLiteral("FTP without encryption to 127.0.0.1, port %1, active mode.").arg(server.port())));

    // A setting that would turn an SSL routine into plain FTP is refused.
    clearCollected();
    writeSettings("[AVAILITY]\nProtocol3=0\n");
    EXPECT_FALSE(run(call("ftpAVAILITY", host(), 3, claimFile())).sent);
    EXPECT_EQ(messages, QStringList{QStringLiteral("FTP without encryption is not allowed for AVAILITY with this connection type.")});

    // No host: nothing is connected to.
    clearCollected();
    EXPECT_FALSE(run(call("ftpAVAILITY", QString(), 3, claimFile())).sent);
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("No FTP server address is set")));
    // It names where the address is set: the practice program's setup of the EDI receiver.
    EXPECT_TRUE(messages.value(0).endsWith(QStringLiteral(
        "set the FTP address of the EDI receiver in the practice program (Medisoft): the FTP Address of this EDI "
        "receiver in its EDI Receivers setup.")))
        << messages.value(0).toStdString();
}

// A session that cannot connect says what failed, where, and what to check; the transfer library's own
// sentence goes to the log only.
TEST_F(ClearinghouseSessionTest, ConnectionFailuresAreToldAndNothingIsSent)
{
    makeTree(server.root(), {"SendFiles/"});
    const int closedPort = testsupport::freePort();
    struct Case {
        const char *name;
        QString host;
        QString password;
        QString message;
    };
    const Case cases[] = {
        {"wrong password", host(), QStringLiteral("wrong"),
         QStringLiteral("The server 127.0.0.1, port %1 refused the login of \"anonymous\". Check the submitter ID and "
                        "password of the EDI receiver.")
             .arg(server.port())},
        {"nothing listens", QStringLiteral("127.0.0.1:%1").arg(closedPort), server.password(),
         QStringLiteral("Could not connect to the server 127.0.0.1, port %1: the connection was refused. Check that the "
                        "server is running and that the FTP address of the EDI receiver (host, or host:port) and the "
                        "Connection Type in Connection Setup are right.")
             .arg(closedPort)},
    };
    for (const Case &c : cases) {
        clearCollected();
        RoutineCall failing = call("ftpAVAILITY", c.host, 4, claimFile());
        failing.login = server.user();
        failing.password = c.password;
        const SessionOutcome outcome = run(failing);
        EXPECT_FALSE(outcome.sent) << c.name;
        EXPECT_FALSE(outcome.connected) << c.name;
        EXPECT_EQ(messages, QStringList{c.message}) << c.name;
        EXPECT_FALSE(log.isEmpty()) << c.name;
    }
}

TEST_F(ClearinghouseSessionTest, ADownloadStoppedHalfWayLeavesNoFileAndTheReportOnTheServer)
{
    QByteArray big(4 * 1024 * 1024, 'x');
    makeTree(server.root(), {"SendFiles/", "ReceiveFiles/"});
    testsupport::writeFile(server.root() + "ReceiveFiles/BIG.TXT", big);
    progress = [this](qint64 done, qint64 total) {
        if (total > 0 && done > 0 && done < total && running)
            running->requestCancel();   // "Disconnect" while the report comes
        return true;
    };
    RoutineCall receive = call("ftpAVAILITY", host(), 4);
    receive.login = server.user();
    receive.password = server.password();
    const SessionOutcome outcome = run(receive);
    EXPECT_EQ(outcome.receivedFiles, 0);
    EXPECT_EQ(outcome.failedDownloads, QStringList{QStringLiteral("BIG.TXT")});
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(server.root() + "ReceiveFiles/BIG.TXT"));
    EXPECT_TRUE(registered.isEmpty());
}

}  // namespace
