// The clearinghouse sessions over FTP with TLS (explicit and implicit, the certificate trusted through
// the CA file setting) and over SFTP (key login, the host key in the known-hosts file).

#include "tests/support/LocalServers.h"
#include "tests/transmission/SessionFixture.h"
#include "transmission/session/ConnectionModes.h"

#include <QFile>
#include <QFileInfo>

namespace {

class TlsSessionTest : public SessionFixture {
protected:
    bool start(testsupport::FtpServer::Tls tls)
    {
        if (!serverRootIsTheTestFolder()) {
            error = QStringLiteral("vsftpd keeps the session in the test's folder only when run by root");
            return false;
        }
        if (!server.start(tls))
            return false;
        makeTree(server.root(), {"SendFiles/", "ReceiveFiles/R.TXT=r", "Upload/", "Download/"});
        return true;
    }
    RoutineCall login(RoutineCall c) const
    {
        c.login = server.user();
        c.password = server.password();
        return c;
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }
    QByteArray trusted() const { return "[Connections]\nCaFile=" + server.certificate().toUtf8() + "\n"; }

    testsupport::FtpServer server;
    QString error;
};

TEST_F(TlsSessionTest, ExplicitTlsWhereTheSettingAsksForItAndOnlyWithATrustedCertificate)
{
    if (!start(testsupport::FtpServer::Tls::Explicit))
        GTEST_SKIP() << (error.isEmpty() ? server.error() : error).toStdString();
    // Availity's table gives implicit TLS on port 21 for "FTP with SSL Encryption"; this server wants explicit TLS.
    writeSettings(trusted() + "[AVAILITY]\nProtocol1=3\n");
    EXPECT_TRUE(run(login(call("ftpAVAILITY", host(), 1, claimFile()))).sent) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(server.root() + "SendFiles/C.837"));
    EXPECT_FALSE(top.join('\n').contains(QStringLiteral("not encrypted")));

    // Active mode over TLS: where this system's libcurl cannot do it, the session says so and goes passive.
    clearCollected();
    RoutineCall active = login(call("ftpAVAILITY", host(), 1, claimFile()));
    active.activeFlag = 1;
    EXPECT_TRUE(run(active).sent) << messages.join('\n').toStdString();
    EXPECT_EQ(top.contains(QStringLiteral("Active mode FTP over SSL does not work with the transfer library of this "
                                          "system (libcurl %1); passive mode is used.")
                               .arg(connectionmodes::transferLibraryVersion())),
              connectionmodes::activeTlsBroken());

    // Code 2 protects the login but asks for files in the clear, which this server refuses.
    clearCollected();
    writeSettings(trusted() + "[AVAILITY]\nProtocol1=2\n");
    EXPECT_FALSE(run(login(call("ftpAVAILITY", host(), 1, claimFile()))).sent);
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("522"))) << log.join('\n').toStdString();

    // Without the certificate among the trusted ones, nothing is sent.
    clearCollected();
    writeSettings("[AVAILITY]\nProtocol1=3\n");
    EXPECT_FALSE(run(login(call("ftpAVAILITY", host(), 1, claimFile()))).sent);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("A secure connection to the server 127.0.0.1, port %1 could not be made.")
                                           .arg(server.port())))
        << messages[0].toStdString();
}

TEST_F(TlsSessionTest, ImplicitTlsAsTheTableGivesIt)
{
    if (!start(testsupport::FtpServer::Tls::Implicit))
        GTEST_SKIP() << (error.isEmpty() ? server.error() : error).toStdString();
    writeSettings(trusted());
    // ZirMed's "FTP with SSL Encryption" is implicit TLS; the receive archives nothing here (no Archive folder).
    const SessionOutcome sent = run(login(call("ftpZirMed", host(), 3, claimFile())));
    EXPECT_TRUE(sent.sent) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(server.root() + "Upload/C.837"));
}

class SftpSessionTest : public SessionFixture {
protected:
    void SetUp() override
    {
        if (!server.start(true))
            GTEST_SKIP() << "sshd could not be started here: " << server.error().toStdString();
        knownHosts = conf.file(QStringLiteral("known_hosts"));
        testsupport::writeFile(knownHosts, QStringLiteral("[127.0.0.1]:%1 ").arg(server.port()).toUtf8()
                                               + testsupport::readFile(server.hostPublicKey()));
        writeSettings("[Connections]\nKnownHostsFile=" + knownHosts.toUtf8() + "\nPrivateKeyFile="
                      + server.privateKey().toUtf8() + "\n");
    }
    RoutineCall login(RoutineCall c) const
    {
        c.login = server.user();
        return c;
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }

    testsupport::SshServer server;
    QString knownHosts;
};

TEST_F(SftpSessionTest, SendsAndFetchesWithAKeyLogin)
{
    makeTree(server.files(), {"SendFiles/", "ReceiveFiles/R.TXT=r"});
    EXPECT_TRUE(run(login(call("ftpAVAILITY", host(), 2, claimFile()))).sent) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(server.files() + "SendFiles/C.837"));
    EXPECT_TRUE(top.contains(QStringLiteral("SFTP to 127.0.0.1, port %1.").arg(server.port())));

    clearCollected();
    const SessionOutcome fetched = run(login(call("ftpAVAILITY", host(), 2)));
    EXPECT_EQ(fetched.receivedFiles, 1);
    EXPECT_FALSE(QFileInfo::exists(server.files() + "ReceiveFiles/R.TXT"));
    EXPECT_EQ(testsupport::readFile(local.file(QStringLiteral("R.TXT"))), QByteArray("r"));
}

// A report the clearinghouse is still writing when it is fetched (longer than the listing said) is not
// kept and is left on the server, and the clerk is told; the next session fetches it whole.
TEST_F(SftpSessionTest, AReportThatGrewSinceTheListingIsLeftOnTheServer)
{
    makeTree(server.files(), {"SendFiles/", "ReceiveFiles/R.TXT=first part", "ReceiveFiles/S.TXT=s"});
    const QString growing = server.files() + "ReceiveFiles/R.TXT";
    // A link is listed with the length of its target's name, not of the file: it is fetched whole.
    ASSERT_TRUE(QFile::link(QStringLiteral("S.TXT"), server.files() + "ReceiveFiles/LINKED.TXT"));
    FtpSession::Hooks hooks;
    hooks.routineLine = [&](const QString &line) {
        if (line == QLatin1String("Getting file R.TXT"))
            testsupport::writeFile(growing, "first part, and the second");
    };
    hooks.logLine = [this](const QString &line) { log << line; };
    hooks.message = [this](const QString &text) { messages << text; };
    const SessionOutcome outcome = FtpSession(*settings, hooks).run(login(call("ftpAVAILITY", host(), 2)));
    EXPECT_EQ(outcome.receivedFiles, 2);
    EXPECT_EQ(outcome.failedDownloads, QStringList{"R.TXT"});
    EXPECT_EQ(testsupport::readFile(local.file(QStringLiteral("LINKED.TXT"))), QByteArray("s"));
    EXPECT_FALSE(QFileInfo::exists(local.file(QStringLiteral("R.TXT"))));
    EXPECT_EQ(testsupport::readFile(growing), QByteArray("first part, and the second"));
    EXPECT_FALSE(QFileInfo::exists(server.files() + "ReceiveFiles/S.TXT"));
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("arrived with 26 bytes, and the server says it holds 10 bytes")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("These reports could not be downloaded: R.TXT")))
        << messages.join('\n').toStdString();

    clearCollected();
    const SessionOutcome again = run(login(call("ftpAVAILITY", host(), 2)));
    EXPECT_EQ(again.receivedFiles, 1);
    EXPECT_EQ(testsupport::readFile(local.file(QStringLiteral("R.TXT"))), QByteArray("first part, and the second"));
    EXPECT_FALSE(QFileInfo::exists(growing));
}

TEST_F(SftpSessionTest, RoutinesThatWorkInTheRoot)
{
    // TMHP uploads into the root and moves the file into dropbox as .dat; Aetna fetches the root first.
    writeSettings("[Connections]\nKnownHostsFile=" + knownHosts.toUtf8() + "\nPrivateKeyFile=" + server.privateKey().toUtf8()
                  + "\n[TMHP]\nProtocol2=1\n[AETNA]\nProtocol4=1\n[INGENIX]\nProtocol3=1\n");
    makeTree(server.files(), {"dropbox/", "download/batch/"});
    EXPECT_TRUE(run(login(call("ftpTMHP", host(), 2, claimFile(QStringLiteral("ABC.837"))))).sent)
        << messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(server.files() + "dropbox/ABC.dat"));
    EXPECT_FALSE(QFileInfo::exists(server.files() + "ABC.837"));

    clearTree(server.files());
    clearCollected();
    makeTree(server.files(), {"A1.TXT=a", "SUB/"});
    const SessionOutcome aetna = run(login(call("ftpAETNA", host(), 4, claimFile())));
    EXPECT_TRUE(aetna.sent);
    EXPECT_EQ(aetna.receivedFiles, 1);
    EXPECT_FALSE(QFileInfo::exists(server.files() + "A1.TXT"));
    EXPECT_TRUE(QFileInfo::exists(server.files() + "C.837"));
    EXPECT_TRUE(QFileInfo::exists(server.files() + "SUB"));

    // Ingenix uploads into the root without listing it, and fetches nothing.
    clearTree(server.files());
    clearCollected();
    makeTree(server.files(), {"R.TXT=r"});
    const SessionOutcome ingenix = run(login(call("ftpIngenix", host(), 3, claimFile())));
    EXPECT_TRUE(ingenix.sent) << messages.join('\n').toStdString();
    EXPECT_EQ(ingenix.receivedFiles, 0);
    EXPECT_TRUE(QFileInfo::exists(server.files() + "C.837"));
    EXPECT_FALSE(top.contains(QStringLiteral("Get root file list.")));
}

TEST_F(SftpSessionTest, AHostKeyNotInTheKnownHostsFileIsRefused)
{
    makeTree(server.files(), {"SendFiles/"});
    testsupport::writeFile(knownHosts, "");
    EXPECT_FALSE(run(login(call("ftpAVAILITY", host(), 2, claimFile()))).sent);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("is not known"))) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(server.files() + "SendFiles/C.837"));
}

}  // namespace
