/*
 * Runs FtpClient against servers on the loopback address and checks its results, the session state
 * and the files on both sides. A test starts its server before building Settings, because port,
 * login and certificate are taken from it, and then connects before it transfers anything. One
 * server behaves normally and serves plain and TLS sessions; the other misbehaves and tries the
 * limits on size, listing and speed and the check of file lengths. Callbacks in Settings record
 * replies and progress, or call back into the client in the middle of a transfer.
 */
#include "platform/transfer/FtpClient.h"
#include "tests/support/LocalServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using platform::transfer::FtpClient;
using platform::transfer::RemoteEntry;
using platform::transfer::Result;
using testsupport::readFile;
using testsupport::writeFile;
using Tls = testsupport::FtpServer::Tls;

namespace {

// Pairs the server's kind of TLS with the client's protocol. The two have to agree, or the session
// cannot be opened.
struct Mode {
    const char *label;
    Tls tls;
    FtpClient::Protocol protocol;
    bool passive;
};

// Other tests pick entries by index, 0 for plain passive and 2 for explicit TLS, so add new modes
// at the end. The labels become part of the test names, where GoogleTest accepts letters, digits
// and underscores but no blanks.
const Mode kModes[] = {
    {"PlainPassive", Tls::None, FtpClient::Protocol::Ftp, true},
    {"PlainActive", Tls::None, FtpClient::Protocol::Ftp, false},
    {"ExplicitTls", Tls::Explicit, FtpClient::Protocol::FtpExplicitTls, true},
    {"ImplicitTls", Tls::Implicit, FtpClient::Protocol::FtpImplicitTls, true},
};

// Call this after server.start(), as all the tests here do. Callbacks are left unset; a test adds
// its own before it constructs the client.
FtpClient::Settings settingsFor(const testsupport::FtpServer &server, const Mode &mode)
{
    FtpClient::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.user = server.user();
    settings.password = server.password();
    settings.protocol = mode.protocol;
    settings.passive = mode.passive;
    settings.timeoutSeconds = 10;
    if (mode.tls != Tls::None)
        settings.caFile = server.certificate();   // the test's own certificate, trusted for this test only
    return settings;
}

// Folders get a trailing slash to tell them from files, and sorting makes the comparison
// independent of the order in which the server lists.
QStringList names(const QList<RemoteEntry> &entries)
{
    QStringList result;
    for (const RemoteEntry &entry : entries)
        result.append(entry.name + (entry.isFolder() ? "/" : ""));
    result.sort();
    return result;
}

class FtpSession : public ::testing::TestWithParam<Mode> {};

// Prints the label in failure messages instead of the bytes of the struct.
void PrintTo(const Mode &mode, std::ostream *os) { *os << mode.label; }

}  // namespace

// One session does everything a clearinghouse exchange needs: list, change folder, upload, download,
// rename and delete, all over one login.
TEST_P(FtpSession, ListsUploadsDownloadsRenamesAndDeletes)
{
    const Mode &mode = GetParam();
    testsupport::FtpServer server;
    ASSERT_TRUE(server.start(mode.tls)) << server.error().toStdString();
    server.makeFolder("SendFiles");
    const QString receive = server.makeFolder("ReceiveFiles");
    // The blank in the name checks that it survives both the listing and the later commands.
    // makeFolder() returns a path that already ends in a slash.
    writeFile(receive + "report one.txt", "R1");
    writeFile(receive + "997.x12", QByteArray(300000, 'z'));
    testsupport::TempDir local;
    writeFile(local.file("CLAIMS.837"), "ISA*00~");

    QStringList replies;
    qint64 progressTotal = 0;
    FtpClient::Settings settings = settingsFor(server, mode);
    settings.onReply = [&](const QString &line) { replies.append(line); };
    settings.progress = [&](qint64, qint64 total) {
        // One callback serves all the transfers, so the largest total is kept: the 7-byte upload
        // and the 2-byte report cannot hide the 300000 bytes of the big file, whichever comes
        // first.
        progressTotal = std::max(progressTotal, total);
        return true;
    };
    FtpClient ftp(settings);
    const Result connected = ftp.connect();
    ASSERT_TRUE(connected.ok) << connected.error.toStdString();
    EXPECT_TRUE(ftp.isConnected());
    // 230 is the FTP reply for a completed login. The same trace must not contain the password
    // that was sent just before it.
    EXPECT_TRUE(replies.join('\n').contains("230")) << replies.join('\n').toStdString();
    EXPECT_FALSE(replies.join('\n').contains(server.password()));

    QList<RemoteEntry> entries;
    ASSERT_TRUE(ftp.list(server.remote(""), &entries));
    EXPECT_EQ(names(entries), QStringList({"ReceiveFiles/", "SendFiles/"}));

    ASSERT_TRUE(ftp.upload(local.file("CLAIMS.837"), server.remote("SendFiles")));
    EXPECT_EQ(readFile(server.root() + "SendFiles/CLAIMS.837"), "ISA*00~");

    ASSERT_TRUE(ftp.changeFolder(server.remote("ReceiveFiles")));
    // An empty path means the current folder, so this also proves that changeFolder() took effect.
    // The downloads below rely on it too, as they pass bare names.
    ASSERT_TRUE(ftp.list("", &entries));
    EXPECT_EQ(names(entries), QStringList({"997.x12", "report one.txt"}));
    for (const RemoteEntry &entry : entries) {
        const Result fetched = ftp.download(entry.name, local.path());
        ASSERT_TRUE(fetched.ok) << fetched.error.toStdString();
    }
    EXPECT_EQ(readFile(local.file("report one.txt")), "R1");
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
    EXPECT_TRUE(readFile(local.file("997.x12")) == QByteArray(300000, 'z'));
    EXPECT_EQ(progressTotal, 300000);

    // The old name is relative to the current folder and the new one lies in another folder, so
    // this rename is also a move. Together with the removal below it empties ReceiveFiles.
    ASSERT_TRUE(ftp.rename("report one.txt", server.remote("SendFiles/moved.txt")));
    ASSERT_TRUE(ftp.remove(server.remote("ReceiveFiles/997.x12")));
    EXPECT_EQ(QDir(receive).entryList(QDir::Files), QStringList());
    EXPECT_EQ(readFile(server.root() + "SendFiles/moved.txt"), "R1");

    ftp.disconnect();
    EXPECT_FALSE(ftp.isConnected());
    // A command after disconnect() has to fail by itself and must not quietly log in again.
    const Result afterwards = ftp.list("", &entries);
    EXPECT_FALSE(afterwards.ok);
    EXPECT_TRUE(afterwards.error.startsWith("Not connected")) << afterwards.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpSession, ::testing::ValuesIn(kModes),
                         [](const auto &info) { return std::string(info.param.label); });

// The password must not turn up in the error text or in the reply trace, since either may be shown
// or logged.
TEST(FtpClient, WrongPasswordFailsWithoutShowingIt)
{
    testsupport::FtpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    FtpClient::Settings settings = settingsFor(server, kModes[0]);
    settings.password = "Wr0ngSecret";
    QStringList replies;
    settings.onReply = [&](const QString &line) { replies.append(line); };
    FtpClient ftp(settings);
    const Result result = ftp.connect();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(ftp.isConnected());
    // 530 is the server's own "not logged in" reply, so the failure comes from the login and not
    // from the connection.
    EXPECT_EQ(result.status, 530);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(result.error.contains("Wr0ngSecret")) << result.error.toStdString();
    EXPECT_FALSE(replies.join('\n').contains("Wr0ngSecret"));
}

// The server's certificate is checked: the test's self-signed one is refused unless trusted.
TEST(FtpClient, TlsCertificateIsCheckedAgainstTheTrustedStore)
{
    testsupport::FtpServer server;
    ASSERT_TRUE(server.start(Tls::Explicit)) << server.error().toStdString();
    FtpClient::Settings settings = settingsFor(server, kModes[2]);
    // Without this file nothing vouches for the self-signed certificate; everything else in the
    // settings stays valid, so the refusal can be laid to the certificate.
    settings.caFile.clear();
    FtpClient untrusted(settings);
    const Result refused = untrusted.connect();
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("certificate", Qt::CaseInsensitive)) << refused.error.toStdString();

    // Plain FTP against a server that insists on TLS does not log in in the clear.
    settings.protocol = FtpClient::Protocol::Ftp;
    EXPECT_FALSE(FtpClient(settings).connect().ok);
}

TEST(FtpClient, RefusesUnsafeNamesAndKeepsLocalFilesOnFailure)
{
    testsupport::FtpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QString out = server.makeFolder("out");
    writeFile(out + "a\\b", "x");   // a name a server may list, but not one for a local file
    testsupport::TempDir local;
    writeFile(local.file("keep.txt"), "old");
    FtpClient ftp(settingsFor(server, kModes[0]));
    ASSERT_TRUE(ftp.connect());

    // The target is a folder, so the local name has to come from the remote one, and a\b would be
    // read as a path on some systems.
    Result result = ftp.download(server.remote("out/a\\b"), local.path());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("cannot be used as a local file name")) << result.error.toStdString();

    // Here the target is an existing file. It must not be emptied before the server agrees to
    // send: 550 means that the file is unavailable, and "old" has to survive. A refused file does
    // not end the session either.
    result = ftp.download(server.remote("out/missing.txt"), local.file("keep.txt"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 550);
    EXPECT_EQ(readFile(local.file("keep.txt")), "old");
    EXPECT_TRUE(ftp.isConnected());

    // A line end in a name would let a second command through to the server.
    result = ftp.remove(server.remote("out/x\r\nDELE a\\b"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("is not valid")) << result.error.toStdString();
    EXPECT_TRUE(QFile::exists(out + "a\\b"));

    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // be seen.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.txt"}));
    EXPECT_FALSE(ftp.upload(local.file("absent.837"), server.remote("out")).ok);
}

namespace {

// Sets environment variables for the life of the object and puts the old values back after.
class ScopedEnvironment {
public:
    // A null value unsets the variable, while an empty but non-null one sets it to empty. Name
    // each variable once: old values are put back in list order, so a repeated name would end up
    // with the first new value instead of the original.
    explicit ScopedEnvironment(const QList<QPair<QByteArray, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            saved_.append({name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved &s : saved_) {
            if (s.wasSet)
                qputenv(s.name.constData(), s.value);
            else
                qunsetenv(s.name.constData());
        }
    }

private:
    // wasSet tells a variable that was set to empty from one that was not set at all, so the
    // destructor can restore either state.
    struct Saved {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> saved_;
};

}  // namespace

// A proxy named by the environment is never used: the login and the files go straight to the server,
// TLS kept, and the proxy receives nothing (it would answer 502 with a web page).
TEST(FtpClient, ProxyOfTheEnvironmentIsNeverUsed)
{
    testsupport::RecordingProxy proxy;
    ASSERT_TRUE(proxy.start()) << proxy.error().toStdString();
    const QByteArray address = proxy.address().toUtf8();
    ScopedEnvironment environment({{"ftp_proxy", address}, {"FTP_PROXY", address}, {"all_proxy", address},
                                   {"ALL_PROXY", address}, {"http_proxy", address}, {"https_proxy", address},
                                   {"no_proxy", QByteArray()}, {"NO_PROXY", QByteArray()}});
    for (const Mode &mode : {kModes[0], kModes[2]}) {
        SCOPED_TRACE(mode.label);
        testsupport::FtpServer server;
        ASSERT_TRUE(server.start(mode.tls)) << server.error().toStdString();
        writeFile(server.makeFolder("out") + "report.txt", "R1");
        testsupport::TempDir local;
        // An older file of the same name shows that a successful download replaces it.
        writeFile(local.file("report.txt"), "old");
        FtpClient ftp(settingsFor(server, mode));
        const Result connected = ftp.connect();
        ASSERT_TRUE(connected.ok) << connected.error.toStdString();
        const Result fetched = ftp.download(server.remote("out/report.txt"), local.path());
        EXPECT_TRUE(fetched.ok) << fetched.error.toStdString();
        EXPECT_EQ(readFile(local.file("report.txt")), "R1");
    }
    // The proxy outlives the loop, so a single byte sent to it in either mode fails here.
    EXPECT_EQ(proxy.received(), "");
}

// The session window's Disconnect button calls disconnect() from the progress of a transfer: the
// transfer stops as cancelled, no partial file is left under any name, the old local file stays, and
// the session can be opened again.
TEST(FtpClient, DisconnectDuringATransferCancelsItSafely)
{
    testsupport::FtpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QString out = server.makeFolder("out");
    // 16 MB is large enough for progress to be reported part of the way through; a tiny file could
    // go from nothing to complete in one step.
    const QByteArray big(16 * 1024 * 1024, 'x');
    writeFile(out + "big.x12", big);
    testsupport::TempDir local;
    writeFile(local.file("big.x12"), "old");
    writeFile(local.file("upload.837"), big);

    FtpClient::Settings settings = settingsFor(server, kModes[0]);
    // The callback has to be in the settings before the client exists, so it reaches the client
    // through this pointer, which is filled in right after construction and before a transfer
    // starts.
    FtpClient *session = nullptr;
    int disconnects = 0;
    settings.progress = [&](qint64 done, qint64 total) {
        // Reports at the very start and at the end are passed over, so the disconnect falls inside
        // the transfer.
        if (done > 0 && done < total) {
            ++disconnects;
            // This runs inside the client's own download() or upload(), which still has to return
            // an ordinary Result. The callback goes on returning true, so the cancellation comes
            // from disconnect() and not from its answer.
            session->disconnect();
        }
        return true;
    };
    FtpClient ftp(settings);
    session = &ftp;

    for (const bool downloading : {true, false}) {
        SCOPED_TRACE(downloading ? "download" : "upload");
        // Reset for each direction, so that the upload cannot pass on the count of the download.
        disconnects = 0;
        // In the second round this reopens the very client that was disconnected in the middle of
        // the first transfer.
        ASSERT_TRUE(ftp.connect());
        const Result result = downloading ? ftp.download(server.remote("out/big.x12"), local.path())
                                          : ftp.upload(local.file("upload.837"), server.remote("out"));
        // At least one, not exactly one: progress may be reported again before the transfer has
        // stopped, and repeated disconnects must do no harm.
        EXPECT_GE(disconnects, 1);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains("cancelled")) << result.error.toStdString();
        EXPECT_FALSE(ftp.isConnected());
        // The list is exactly the two files written at the start; hidden ones count, so a leftover
        // part file would show under whatever name.
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"big.x12", "upload.837"}));
        EXPECT_EQ(readFile(local.file("big.x12")), "old");
    }

    // Also from a server's reply, here the one that opens the listing's data connection.
    settings.progress = nullptr;
    // Again a pointer filled in after construction, because the reply callback needs the client it
    // belongs to.
    FtpClient *listing = nullptr;
    settings.onReply = [&](const QString &line) {
        if (line.startsWith("150"))
            listing->disconnect();
    };
    FtpClient replies(settings);
    listing = &replies;
    ASSERT_TRUE(replies.connect());
    QList<RemoteEntry> entries;
    const Result listed = replies.list(server.remote("out"), &entries);
    EXPECT_FALSE(listed.ok);
    EXPECT_TRUE(listed.error.contains("cancelled")) << listed.error.toStdString();
    EXPECT_FALSE(replies.isConnected());

    // The callback has to go first: a download also brings a 150 reply, and the old lambda would
    // disconnect the client it still points to.
    settings.onReply = nullptr;
    FtpClient again(settings);
    ASSERT_TRUE(again.connect());
    // The interrupted transfers must not have spoiled anything for a new session: the full 16 MB
    // now replace "old".
    ASSERT_TRUE(again.download(server.remote("out/big.x12"), local.path()));
    EXPECT_TRUE(readFile(local.file("big.x12")) == big);
}

// upload() without a folder puts the file into the current folder, not the server's root.
TEST(FtpClient, UploadWithoutAFolderGoesToTheCurrentFolder)
{
    testsupport::FtpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QString in = server.makeFolder("in");
    testsupport::TempDir local;
    writeFile(local.file("CLAIMS.837"), "ISA*00~");
    FtpClient ftp(settingsFor(server, kModes[0]));
    ASSERT_TRUE(ftp.connect());
    ASSERT_TRUE(ftp.changeFolder(server.remote("in")));
    const Result uploaded = ftp.upload(local.file("CLAIMS.837"), QString());
    ASSERT_TRUE(uploaded.ok) << uploaded.error.toStdString();
    // Both places are checked, the current folder for the content and the root for a stray copy.
    EXPECT_EQ(readFile(in + "CLAIMS.837"), "ISA*00~");
    EXPECT_FALSE(QFile::exists(server.root() + "CLAIMS.837"));
}

// A server that closes an idle session (here after one second) is noticed without another command,
// and the session is not logged in again behind the user's back.
TEST(FtpClient, SessionClosedByTheServerIsNoticedAtOnce)
{
    for (const Mode &mode : {kModes[0], kModes[2]}) {
        SCOPED_TRACE(mode.label);
        testsupport::FtpServer server;
        // The option makes the server end a session after one idle second, which the loop below
        // waits for.
        ASSERT_TRUE(server.start(mode.tls, {"idle_session_timeout=1"})) << server.error().toStdString();
        FtpClient ftp(settingsFor(server, mode));
        ASSERT_TRUE(ftp.connect());
        EXPECT_TRUE(ftp.isConnected());
        QElapsedTimer waited;
        waited.start();
        // The loop sends nothing and msleep() runs no event loop, so isConnected() has to find the
        // closed connection by itself. Eight seconds leave ample room above the one-second limit;
        // if the close goes unnoticed, the loop ends and the check after it fails.
        while (ftp.isConnected() && waited.elapsed() < 8000)
            QThread::msleep(100);
        EXPECT_FALSE(ftp.isConnected());
        QList<RemoteEntry> entries;
        // The closed session has to answer like one ended by disconnect(), with no new login.
        const Result afterwards = ftp.list("", &entries);
        EXPECT_FALSE(afterwards.ok);
        EXPECT_TRUE(afterwards.error.startsWith("Not connected")) << afterwards.error.toStdString();
    }
}

namespace {

// An anonymous session with the misbehaving server, waiting 10 seconds at the most.
FtpClient::Settings hostileServerSettings(const testsupport::HostileFtpServer &server)
{
    // Protocol, passive mode and limits keep their defaults here; the test of the limits sets its
    // own values on the result.
    FtpClient::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.user = QStringLiteral("anonymous");
    settings.password = QStringLiteral("s3cret");
    settings.timeoutSeconds = 10;
    return settings;
}

}  // namespace

// A server that sends without end, or hardly at all, is stopped at the limits with a message that
// says which, the session is left, and nothing of the transfer stays on disk.
TEST(FtpLimits, EndlessFileEndlessListingAndTrickleAreStopped)
{
    testsupport::HostileFtpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The message does double duty: its text is looked for in the error, and whether it is empty
    // decides what is expected of the result, the session and the local folder.
    struct Case {
        const char *remote;
        bool listing;
        const char *message;   // empty: the transfer succeeds
    };
    // The small file runs under the same limits as the others and must succeed, which shows that
    // the limits leave an ordinary transfer alone.
    const Case cases[] = {
        {"/small.txt", false, ""},
        {"/endless", false, "larger than 1 MB, the most a download may have"},
        {"/endless-listing/", true, "longer than 64 KB"},
        {"/trickle", false, "less than 100 bytes a second for 2 seconds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remote);
        testsupport::TempDir local;
        FtpClient::Settings settings = hostileServerSettings(server);
        // 1 << 20 is 1048576 bytes, the "1 MB" of the message, and 64 << 10 below is 65536, its
        // "64 KB". Change a limit and the expected text has to change with it.
        settings.limits.maxFileBytes = qint64(1) << 20;
        settings.limits.maxListingBytes = qint64(64) << 10;
        settings.limits.slowBytesPerSecond = 100;
        // Two slow seconds end the trickle well within the 10 seconds of timeoutSeconds, so the
        // message must name the speed limit.
        settings.limits.slowSeconds = 2;
        FtpClient client(settings);
        ASSERT_TRUE(client.connect().ok);
        QList<RemoteEntry> entries;
        const Result result = c.listing ? client.list(QString::fromLatin1(c.remote), &entries)
                                        : client.download(QString::fromLatin1(c.remote), local.path());
        const QString expected = QString::fromLatin1(c.message);
        EXPECT_EQ(result.ok, expected.isEmpty()) << result.error.toStdString();
        // An empty text is contained in every string, so this line decides nothing for the
        // successful case; the check of ok above does.
        EXPECT_TRUE(result.error.contains(expected)) << result.error.toStdString();
        EXPECT_EQ(client.isConnected(), expected.isEmpty());
        // Holds for the cut-off listing too: its partial entries are not handed to the caller.
        EXPECT_TRUE(entries.isEmpty());
        const QStringList kept = QDir(local.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(kept, expected.isEmpty() ? QStringList{"small.txt"} : QStringList{}) << kept.join(' ').toStdString();
    }
}

// A file whose length disagrees with the server's SIZE reply (longer or shorter) is not kept here:
// the caller leaves the server's copy. One of the length the server gives is kept.
TEST(FtpLimits, AFileWhoseLengthDisagreesWithTheServersSizeIsNotKept)
{
    testsupport::HostileFtpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The files differ in the size the server claims for them. In the first two, 22 bytes arrive
    // against a claim of 10 and of 40, so both directions of disagreement are covered.
    const struct {
        const char *remote;
        const char *message;   // empty: the file is kept
    } cases[] = {
        {"/lying.txt", "The file /lying.txt arrived with 22 bytes, and the server says it holds 10 bytes: the copy was "
                       "not kept here, and the file was left on the server."},
        {"/short.txt", "The file /short.txt arrived with 22 bytes, and the server says it holds 40 bytes"},
        {"/sized.txt", ""},
        {"/small.txt", ""},   // no SIZE reply: what arrives is kept
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remote);
        testsupport::TempDir local;
        FtpClient::Settings settings = hostileServerSettings(server);
        FtpClient client(settings);
        ASSERT_TRUE(client.connect().ok);
        const Result result = client.download(QString::fromLatin1(c.remote), local.path());
        const QString expected = QString::fromLatin1(c.message);
        EXPECT_EQ(result.ok, expected.isEmpty()) << result.error.toStdString();
        // Comparing the beginning lets a case give just the first part of the message, as the one
        // for /short.txt does.
        EXPECT_TRUE(expected.isEmpty() || result.error.startsWith(expected)) << result.error.toStdString();
        const QStringList kept = QDir(local.path()).entryList(QDir::Files | QDir::Hidden);
        // Drops the leading slash, so "/sized.txt" is expected locally as "sized.txt".
        const QString name = QString::fromLatin1(c.remote).mid(1);
        EXPECT_EQ(kept, expected.isEmpty() ? QStringList{name} : QStringList{}) << kept.join(' ').toStdString();
        if (expected.isEmpty()) {
            // This text is 22 bytes long with its CR and LF, the count in the messages above; a
            // changed line end would alter the length.
            EXPECT_EQ(testsupport::readFile(local.file(name)), "ISA*00*small report~\r\n");
        }
        // Unlike a broken limit, a wrong length leaves the session open, in the refused cases as
        // in the kept ones.
        EXPECT_TRUE(client.isConnected());
    }
}
