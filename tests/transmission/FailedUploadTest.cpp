// An upload that fails is checked against the server's folder: a file the server took whole although
// its answer never came counts as sent, a part it kept is removed where it lets the session, and one it
// will not remove is named for the clearinghouse to discard. A file there that is not what the upload
// left (larger, or there although no byte went) is named and left alone. And the session window's title names the
// port the session really uses.

#include "tests/support/LocalServers.h"
#include "tests/transmission/SessionFixture.h"

namespace {

class FailedUploadTest : public SessionFixture {
protected:
    void SetUp() override { writeSettings("[Connections]\n"); }

    // Sends a claim file of `bytes` bytes with the Availity routine (plain FTP with connection type 4)
    // to a hostile server started with `options`.
    SessionOutcome send(const QStringList &options, qint64 bytes)
    {
        server = std::make_unique<testsupport::HostileFtpServer>();
        if (!server->start(options))
            ADD_FAILURE() << server->error().toStdString();
        const QString file = conf.file(QStringLiteral("C.837"));
        testsupport::writeFile(file, QByteArray(bytes, 'x'));
        RoutineCall c = call("ftpAVAILITY", QStringLiteral("127.0.0.1:%1").arg(server->port()), 4, file);
        c.login = QStringLiteral("anonymous");
        c.password = QStringLiteral("s3cret");
        return runWatched(c);
    }

    SessionOutcome runWatched(const RoutineCall &c)
    {
        FtpSession::Hooks hooks;
        hooks.caption = [this](const QString &text) { captions << text; };
        hooks.warning = [this](const QString &text) { messages << text; };
        hooks.upload.starting = [this](const QString &, const QString &remote, qint64 size) {
            started << QStringLiteral("%1 %2").arg(remote).arg(size);
        };
        hooks.upload.checked = [this](UploadCheck check, const QString &) { checks << check; };
        return FtpSession(*settings, hooks).run(c);
    }

    // What the server's folder lists now.
    QList<platform::transfer::RemoteEntry> listed()
    {
        platform::transfer::FtpClient::Settings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server->port();
        s.user = QStringLiteral("anonymous");
        s.password = QStringLiteral("s3cret");
        platform::transfer::FtpClient client(s);
        QList<platform::transfer::RemoteEntry> entries;
        EXPECT_TRUE(client.connect().ok);
        EXPECT_TRUE(client.list(QStringLiteral("/SendFiles"), &entries).ok);
        return entries;
    }

    std::unique_ptr<testsupport::HostileFtpServer> server;
    QStringList captions, started;
    QList<UploadCheck> checks;
};

TEST_F(FailedUploadTest, TheServersFolderDecidesWhatAFailedUploadLeft)
{
    struct Case {
        const char *name;
        QStringList options;
        bool sent;
        UploadCheck check;
        qint64 leftOnServer;   // bytes of C.837 on the server afterwards; -1: none
        const char *message;   // a part of the one message
    };
    const qint64 size = 300000;
    const Case cases[] = {
        {"the answer is lost after the last byte", {"--upload", "lose-reply"}, true, UploadCheck::Whole, size,
         "its folder holds the whole file (300000 bytes): the file is taken as sent"},
        {"the server goes mid-upload", {"--upload", "cut=60000"}, false, UploadCheck::PartRemoved, -1,
         "The part of the file the server had received was removed from the server."},
        {"the server goes mid-upload and keeps the part", {"--upload", "cut=60000", "--no-delete"}, false,
         UploadCheck::PartLeft, 60000, "left part of the file on the server as /SendFiles/C.837, which could not be "
                                       "removed"},
        // Someone else's file of that name is neither taken as this send's nor removed.
        {"the server refuses the upload but lists a file of that name", {"--upload", "refuse", "--preload",
         "C.837=300000"}, false, UploadCheck::NothingSent, size, "before any byte of it was sent: the file is not "
         "sent. The server's folder already holds a file of that name, /SendFiles/C.837 (300000 bytes)"},
        {"the answer is lost and the folder lists a larger file", {"--upload", "lose-reply+1"}, false,
         UploadCheck::Foreign, size + 1, "holds /SendFiles/C.837 with 300001 bytes, where 300000 were sent: that file "
                                         "is not what this send left, and was left as it is"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        captions.clear();
        messages.clear();
        started.clear();
        checks.clear();
        const SessionOutcome outcome = send(c.options, size);
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(started, QStringList{QStringLiteral("/SendFiles/C.837 %1").arg(size)});
        EXPECT_EQ(checks, QList<UploadCheck>{c.check});
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.message))) << messages[0].toStdString();
        const auto entries = listed();
        if (c.leftOnServer < 0) {
            EXPECT_TRUE(entries.isEmpty());
        } else {
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(entries[0].size, c.leftOnServer);
        }
        // The title names the port the session used, not the table's usual one.
        EXPECT_EQ(captions, QStringList{QStringLiteral("ftp.PGP  127.0.0.1:%1").arg(server->port())});
    }
}

// Asked later whether a send reached the clearinghouse, a server that does not answer is said in the
// program's words (they go into the question put to the clerk); the transfer library's own sentence goes
// to the session log only.
TEST_F(FailedUploadTest, AServerThatDoesNotAnswerIsSaidInTheProgramsWords)
{
    const int port = testsupport::freePort();   // nothing listens there
    FtpSession::Hooks hooks;
    QStringList logged;
    hooks.logLine = [&logged](const QString &line) { logged << line; };
    RoutineCall c = call("ftpAVAILITY", QStringLiteral("127.0.0.1:%1").arg(port), 4);
    c.login = QStringLiteral("anonymous");
    c.password = QStringLiteral("s3cret");
    QString detail;
    EXPECT_EQ(FtpSession(*settings, hooks).checkUpload(c, QStringLiteral("/SendFiles/C.837"), 14, &detail),
              UploadCheck::Unknown);
    EXPECT_EQ(detail, QStringLiteral("the clearinghouse's server did not answer"));
    const QStringList said = logged.filter(QStringLiteral("Connecting again: "));
    ASSERT_EQ(said.size(), 1) << logged.join('\n').toStdString();
    EXPECT_GT(said[0].size(), QStringLiteral("Connecting again: ").size());
}

}  // namespace
