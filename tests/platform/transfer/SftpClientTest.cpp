#include "platform/transfer/FtpClient.h"
#include "tests/support/LocalServers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using platform::transfer::FtpClient;
using platform::transfer::HostKey;
using platform::transfer::KnownHosts;
using platform::transfer::RemoteEntry;
using platform::transfer::Result;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class SftpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // openssh-server is installed with the other test peers: a server that does not start is a
        // fault of this machine to be mended, never a reason to leave SFTP untested.
        if (!server.start())
            FAIL() << "sshd could not be started, so SFTP is not tested: " << server.error().toStdString();
    }

    FtpClient::Settings settings()
    {
        FtpClient::Settings s;
        s.host = "127.0.0.1";
        s.port = server.port();
        s.user = server.user();
        s.protocol = FtpClient::Protocol::Sftp;
        s.privateKeyFile = server.privateKey();
        s.knownHostsFile = local.file("known_hosts");
        s.timeoutSeconds = 10;
        return s;
    }

    // The fingerprint OpenSSH itself shows for the server's key.
    QString expectedFingerprint() const
    {
        QProcess keygen;
        keygen.start("ssh-keygen", {"-l", "-E", "sha256", "-f", server.hostPublicKey()});
        keygen.waitForFinished(10000);
        return QString::fromLatin1(keygen.readAll()).section(' ', 1, 1);
    }

    testsupport::SshServer server;
    testsupport::TempDir local;
};

}  // namespace

// A new host key is put to the caller once; accepted and remembered, it is trusted from then on.
TEST_F(SftpClientTest, NewHostKeyIsAskedOnceAndRemembered)
{
    FtpClient::Settings s = settings();
    const Result unknown = FtpClient(s).connect();
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.error.contains("is not known")) << unknown.error.toStdString();

    QList<HostKey> asked;
    s.confirmHostKey = [&](const HostKey &key) {
        asked.append(key);
        return FtpClient::HostKeyAnswer::Reject;
    };
    const Result rejected = FtpClient(s).connect();
    EXPECT_FALSE(rejected.ok);
    EXPECT_TRUE(rejected.error.contains("was not accepted")) << rejected.error.toStdString();
    EXPECT_FALSE(QFile::exists(s.knownHostsFile));

    s.confirmHostKey = [&](const HostKey &key) {
        asked.append(key);
        return FtpClient::HostKeyAnswer::AcceptAndRemember;
    };
    FtpClient first(s);
    const Result accepted = first.connect();
    ASSERT_TRUE(accepted.ok) << accepted.error.toStdString();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].type, "ssh-ed25519");
    EXPECT_EQ(asked[1].fingerprint, expectedFingerprint());
    EXPECT_TRUE(readFile(s.knownHostsFile).startsWith(KnownHosts::hostPattern("127.0.0.1", server.port()).toUtf8() + " ssh-ed25519 "));

    FtpClient second(s);
    ASSERT_TRUE(second.connect().ok);
    EXPECT_EQ(asked.size(), 2);   // not asked again
}

// A key that differs from the remembered one is refused without asking.
TEST_F(SftpClientTest, ChangedHostKeyIsRefused)
{
    testsupport::TempDir other;
    QProcess::execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", other.file("k")});
    const QByteArray otherKey = readFile(other.file("k.pub")).split(' ').value(1);
    FtpClient::Settings s = settings();
    writeFile(s.knownHostsFile, KnownHosts::hostPattern("127.0.0.1", server.port()).toUtf8() + " ssh-ed25519 " + otherKey + "\n");
    bool asked = false;
    s.confirmHostKey = [&](const HostKey &) {
        asked = true;
        return FtpClient::HostKeyAnswer::AcceptAndRemember;
    };
    const Result result = FtpClient(s).connect();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(result.error.contains("has changed")) << result.error.toStdString();
}

TEST_F(SftpClientTest, ListsUploadsDownloadsRenamesAndDeletes)
{
    const QString files = server.files();
    QDir().mkpath(files + "out");
    writeFile(files + "out/r 1.txt", "R1");
    writeFile(local.file("CLAIMS.837"), "ISA*00~");
    FtpClient::Settings s = settings();
    s.confirmHostKey = [](const HostKey &) { return FtpClient::HostKeyAnswer::AcceptOnce; };
    FtpClient sftp(s);
    const Result connected = sftp.connect();
    ASSERT_TRUE(connected.ok) << connected.error.toStdString();
    EXPECT_FALSE(QFile::exists(s.knownHostsFile));   // accepted once, not remembered

    QList<RemoteEntry> entries;
    ASSERT_TRUE(sftp.changeFolder(files));
    ASSERT_TRUE(sftp.list("", &entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "out");
    EXPECT_TRUE(entries[0].isFolder());

    ASSERT_TRUE(sftp.upload(local.file("CLAIMS.837"), files));
    EXPECT_EQ(readFile(files + "CLAIMS.837"), "ISA*00~");
    const Result fetched = sftp.download("out/r 1.txt", local.path());
    ASSERT_TRUE(fetched.ok) << fetched.error.toStdString();
    EXPECT_EQ(readFile(local.file("r 1.txt")), "R1");
    const Result renamed = sftp.rename("out/r 1.txt", "out/archived \"1\".txt");
    ASSERT_TRUE(renamed.ok) << renamed.error.toStdString();
    EXPECT_TRUE(QFile::exists(files + "out/archived \"1\".txt"));
    ASSERT_TRUE(sftp.remove("CLAIMS.837"));
    EXPECT_FALSE(QFile::exists(files + "CLAIMS.837"));
    EXPECT_FALSE(sftp.download("out/missing", local.path()).ok);
}

// A file that grew or shrank on the server after it was listed arrives with another length than the
// listing gave: nothing of it is kept and the call fails, so the caller leaves the server's copy. One
// that kept its length, and one downloaded without a listed size, are kept.
TEST_F(SftpClientTest, AFileWhoseLengthDisagreesWithTheListingIsNotKept)
{
    const QString files = server.files();
    FtpClient::Settings s = settings();
    s.confirmHostKey = [](const HostKey &) { return FtpClient::HostKeyAnswer::AcceptOnce; };
    FtpClient sftp(s);
    ASSERT_TRUE(sftp.connect().ok);
    const struct {
        const char *name;
        QByteArray now;      // the file on the server's disk when it is downloaded
        bool listed;         // the listing's size is given to the download
        const char *message; // empty: the file is kept
    } cases[] = {
        {"grew.txt", "0123456789 and the rest of it", true,
         "arrived with 29 bytes, and the server says it holds 10 bytes: the copy was not kept here, and the file was "
         "left on the server."},
        {"shrank.txt", "01234", true, "arrived with 5 bytes, and the server says it holds 10 bytes"},
        {"same.txt", "abcdefghij", true, ""},
        {"unlisted.txt", "0123456789 and the rest of it", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir target;
        const QString remote = files + QString::fromLatin1(c.name);
        writeFile(remote, "0123456789");
        QList<RemoteEntry> entries;
        ASSERT_TRUE(sftp.list(files, &entries));
        qint64 listedSize = -1;
        for (const RemoteEntry &e : std::as_const(entries))
            if (e.name == QLatin1String(c.name))
                listedSize = e.size;
        ASSERT_EQ(listedSize, 10);
        writeFile(remote, c.now);

        const Result result = sftp.download(remote, target.path(), c.listed ? listedSize : -1);
        const QString expected = QString::fromLatin1(c.message);
        EXPECT_EQ(result.ok, expected.isEmpty()) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(expected)) << result.error.toStdString();
        const QStringList kept = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(kept, expected.isEmpty() ? QStringList{c.name} : QStringList{}) << kept.join(' ').toStdString();
        if (expected.isEmpty()) {
            EXPECT_EQ(readFile(target.file(c.name)), c.now);
        }
        EXPECT_EQ(readFile(remote), c.now);   // the server's copy is untouched
        EXPECT_TRUE(sftp.isConnected());
    }
}
