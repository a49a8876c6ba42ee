// Sends cut short as bad luck would cut them: the sending process killed (SIGKILL) at each moment of a
// send to a real SFTP server, or the server gone in the middle of the upload; then the program is
// started again and sends. Whatever the moment, the server ends with each claim in one whole file,
// and each claim is billed once.

#include "platform/db/Query.h"
#include "tests/support/LocalServers.h"
#include "tests/support/TestSupport.h"
#include "tests/transmission/SendTestParts.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "transmission/session/FtpSession.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class SendsCutShort : public ::testing::Test {
protected:
    // A practice (and working folder) of its own for one scenario.
    void scenario(const QString &name)
    {
        root = dir.path() + name + QLatin1Char('/');
        demo::makeDemoPractice({.dataFolder = data(), .claims = 800});
        QDir().mkpath(root + QStringLiteral("work/"));
        before = submissionCounts();
        output.clear();
    }

    QString data() const { return root + QStringLiteral("DEMO/"); }

    // Runs one workstation's send; returns whether it ended by itself (not killed).
    bool send(const QString &address, const QString &user, int connectionType, const QString &stop,
              const QString &answer = QStringLiteral("no"))
    {
        QProcess worker;
        worker.start(testsupport::binDir() + QStringLiteral("/send_road_worker"),
                     {data(), root + QStringLiteral("work/"), root + QStringLiteral("transmission.ini"), address,
                      user, QStringLiteral("s3cret"), QString::number(connectionType), stop, answer});
        EXPECT_TRUE(worker.waitForFinished(240000));
        output += QString::fromLocal8Bit(worker.readAllStandardOutput() + worker.readAllStandardError());
        return worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0;
    }

    // How many claims have the claim status `status` ("0" held, "1" ready).
    int claimsWithStatus(const char *status)
    {
        platform::db::Connection practice;
        practice.openFile(data() + QStringLiteral("MWDDF.ADD"));
        platform::db::Query q(practice, QStringLiteral(R"(SELECT COUNT(*) AS "N" FROM "MWCLA" WHERE "Claim Status 1" = :s)"));
        q.bind(QStringLiteral(":s"), QString::fromLatin1(status)).exec();
        return q.next() ? q.integer(QStringLiteral("N")) : -1;
    }

    QHash<int, int> submissionCounts()
    {
        platform::db::Connection practice;
        practice.openFile(data() + QStringLiteral("MWDDF.ADD"));
        platform::db::Query q(practice, QStringLiteral(R"(SELECT "Claim Number", "Primary Submission Count" FROM "MWCLA")"));
        q.exec();
        QHash<int, int> counts;
        while (q.next())
            counts.insert(q.integer(QStringLiteral("Claim Number")), q.integer(QStringLiteral("Primary Submission Count")));
        return counts;
    }

    // What the files on the server and the practice say: files, claims in each, claims billed, and the
    // claims billed more than once or found in more than one file.
    struct Count {
        int files = 0;
        QList<int> claimsPerFile;
        int billed = 0;
        int billedTwice = 0;
        int inTwoFiles = 0;
        QString text() const
        {
            QStringList per;
            for (int n : claimsPerFile)
                per << QString::number(n);
            return QStringLiteral("files %1, claims in each %2, claims billed %3, billed twice %4, claims in two files %5")
                .arg(files)
                .arg(per.join(QLatin1Char('+')))
                .arg(billed)
                .arg(billedTwice)
                .arg(inTwoFiles);
        }
    };
    Count count(const QList<QByteArray> &files)
    {
        Count c;
        QHash<QString, int> seen;
        static const QRegularExpression clm(QStringLiteral("CLM\\*([^*]+)\\*"));
        for (const QByteArray &file : files) {
            ++c.files;
            int claims = 0;
            for (auto m = clm.globalMatch(QString::fromLatin1(file)); m.hasNext();) {
                ++claims;
                ++seen[m.next().captured(1)];
            }
            c.claimsPerFile << claims;
        }
        for (int n : std::as_const(seen))
            c.inTwoFiles += n > 1 ? 1 : 0;
        const QHash<int, int> after = submissionCounts();
        for (auto it = after.begin(); it != after.end(); ++it) {
            const int rise = it.value() - before.value(it.key());
            c.billed += rise > 0 ? 1 : 0;
            c.billedTwice += rise > 1 ? 1 : 0;
        }
        return c;
    }

    testsupport::TempDir dir;
    QString root;
    QHash<int, int> before;
    QString output;
};

TEST_F(SendsCutShort, AKillAtAnyMomentThenARestartAndASendBillsEachClaimOnce)
{
    // Each moment, and what the restart tells the clerk (the test answers "send them again" when asked).
    // Half the bytes handed to the transfer may, in one write, be all of them: then the file is whole.
    const std::pair<const char *, const char *> moments[] = {
        {"recorded", "stopped before its upload began"},
        {"upload-began", "The server's folder does not hold it"},
        {"mid-upload", "The server held only part of it, which was removed.|holds the whole file"},
        {"uploaded", "holds the whole file"},
        {"marked", "There are no claims that match the current filters."},
    };
    int readyClaims = -1;
    for (const auto &[moment, told] : moments) {
        SCOPED_TRACE(moment);
        // Each moment on a practice and server of its own.
        scenario(QString::fromLatin1(moment));
        testsupport::SshServer server;
        if (!server.start(true))
            GTEST_SKIP() << server.error().toStdString();
        QDir().mkpath(server.files() + "SendFiles");
        writeSftpSettings(server, root);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
        EXPECT_FALSE(send(address, server.user(), 2, QString::fromLatin1(moment))) << output.toStdString();
        output.clear();
        EXPECT_TRUE(send(address, server.user(), 2, QStringLiteral("none"))) << output.toStdString();
        const QStringList alternatives = QString::fromLatin1(told).split(QLatin1Char('|'));
        EXPECT_TRUE(std::any_of(alternatives.begin(), alternatives.end(), [this](const QString &t) { return output.contains(t); }))
            << output.toStdString();

        QList<QByteArray> files;
        for (const QString &name : QDir(server.files() + "SendFiles").entryList(QDir::Files))
            files << testsupport::readFile(server.files() + "SendFiles/" + name);
        const Count c = count(files);
        std::printf("killed at \"%s\", then a restart and a send: %s\n", moment, c.text().toLocal8Bit().constData());
        EXPECT_EQ(c.files, 1) << output.toStdString();
        EXPECT_EQ(c.billedTwice, 0);
        EXPECT_EQ(c.inTwoFiles, 0);
        ASSERT_EQ(c.claimsPerFile.size(), 1);
        EXPECT_EQ(c.billed, c.claimsPerFile[0]);
        if (readyClaims < 0)
            readyClaims = c.billed;
        EXPECT_EQ(c.billed, readyClaims);
    }
}

// A clerk who presses Return at every question after a kill: whatever the moment, no claim is billed
// that is not in a whole file on the server, none twice, and none is lost: each is billed, held (and
// said to be), or still ready. Releasing the held claims ("send them again") then sends each once.
TEST_F(SendsCutShort, AKillThenReturnAtEveryQuestionBillsNothingNotOnTheServer)
{
    const char *moments[] = {"recorded", "upload-began", "mid-upload", "uploaded", "marked"};
    int sentClaims = -1;
    for (const char *moment : moments) {
        SCOPED_TRACE(moment);
        scenario(QString::fromLatin1(moment));
        const int ready = claimsWithStatus("1");
        testsupport::SshServer server;
        if (!server.start(true))
            GTEST_SKIP() << server.error().toStdString();
        QDir().mkpath(server.files() + "SendFiles");
        writeSftpSettings(server, root);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
        const auto onServer = [&] {
            QList<QByteArray> files;
            for (const QString &name : QDir(server.files() + "SendFiles").entryList(QDir::Files))
                files << testsupport::readFile(server.files() + "SendFiles/" + name);
            return count(files);
        };
        EXPECT_FALSE(send(address, server.user(), 2, QString::fromLatin1(moment))) << output.toStdString();
        for (const char *answer : {"return", "return", "no"}) {
            output.clear();
            EXPECT_TRUE(send(address, server.user(), 2, QStringLiteral("none"), QString::fromLatin1(answer)))
                << output.toStdString();
            const Count c = onServer();
            const int held = claimsWithStatus("0");
            std::printf("killed at \"%s\", then a send answered \"%s\": %s, held %d, ready %d\n", moment, answer,
                        c.text().toLocal8Bit().constData(), held, claimsWithStatus("1"));
            EXPECT_LE(c.files, 1) << output.toStdString();
            EXPECT_EQ(c.billedTwice, 0);
            EXPECT_EQ(c.inTwoFiles, 0);
            int inFiles = 0;
            for (int n : c.claimsPerFile)
                inFiles += n;
            EXPECT_EQ(c.billed, inFiles) << output.toStdString();
            EXPECT_EQ(c.billed + held + claimsWithStatus("1"), ready);
            // Held claims are said, never "no claims match".
            if (held > 0) {
                EXPECT_TRUE(output.contains(QStringLiteral("claims have been on hold since"))) << output.toStdString();
            }
        }
        // Released, every claim the build takes ends in the one file, billed once, whatever the moment.
        const int billed = onServer().billed;
        if (sentClaims < 0)
            sentClaims = billed;
        EXPECT_EQ(billed, sentClaims);
        EXPECT_EQ(claimsWithStatus("0"), 0);
    }
}

// A server that misbehaves during the upload, and a clerk who presses Return at every question: a
// part it kept is removed without a question; a file of another size than was sent is left alone and
// its claims held. Either way nothing is billed, and the next send bills each claim once.
TEST_F(SendsCutShort, AMisbehavingServerAndReturnAtEveryQuestionBillNothing)
{
    struct Case {
        const char *name;
        const char *upload;
        bool held;
        const char *told;
    };
    const Case cases[] = {
        {"that goes mid-upload", "cut=30000", false, "The part of the file the server had received was removed"},
        {"whose answer is lost and which lists a larger file", "lose-reply+1", true, "was left as it is"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenario(QString::fromLatin1(c.upload).replace(QLatin1Char('='), QLatin1Char('-')));
        testsupport::writeFile(root + "transmission.ini", "[Connections]\n[Dispatch]\nAvailityKeyId=TESTKEY\n");
        testsupport::HostileFtpServer bad, back;
        ASSERT_TRUE(bad.start({"--upload", c.upload})) << bad.error().toStdString();
        ASSERT_TRUE(back.start()) << back.error().toStdString();
        EXPECT_TRUE(send(QStringLiteral("127.0.0.1:%1").arg(bad.port()), QStringLiteral("anonymous"), 4,
                         QStringLiteral("none"), QStringLiteral("return")))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromLatin1(c.told))) << output.toStdString();
        const int held = claimsWithStatus("0");
        std::printf("a server %s, Return at every question: claims billed %d, held %d\n", c.name, count({}).billed, held);
        EXPECT_EQ(count({}).billed, 0);
        EXPECT_EQ(held > 0, c.held);
        output.clear();
        EXPECT_TRUE(send(QStringLiteral("127.0.0.1:%1").arg(back.port()), QStringLiteral("anonymous"), 4,
                         QStringLiteral("none"), QStringLiteral("no")))
            << output.toStdString();
        const Count after = count({});
        EXPECT_EQ(after.billedTwice, 0);
        EXPECT_GT(after.billed, 0);
        EXPECT_EQ(claimsWithStatus("0"), 0);
    }
}

// The server goes in the middle of the upload, keeping what it had: the part is removed and the claims
// stay ready; the next send puts them on the server once and bills them once.
TEST_F(SendsCutShort, AServerGoneMidUploadLeavesNothingAndTheNextSendBillsOnce)
{
    scenario(QStringLiteral("gone"));
    testsupport::writeFile(root + "transmission.ini", "[Connections]\n[Dispatch]\nAvailityKeyId=TESTKEY\n");
    testsupport::HostileFtpServer gone, back;
    ASSERT_TRUE(gone.start({"--upload", "cut=30000"})) << gone.error().toStdString();
    ASSERT_TRUE(back.start()) << back.error().toStdString();
    const auto files = [](const testsupport::HostileFtpServer &server) {
        platform::transfer::FtpClient::Settings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.port();
        s.user = QStringLiteral("anonymous");
        s.password = QStringLiteral("s3cret");
        platform::transfer::FtpClient client(s);
        QList<platform::transfer::RemoteEntry> entries;
        QList<QByteArray> texts;
        if (!client.connect() || !client.list(QStringLiteral("/SendFiles"), &entries))
            return texts;
        testsupport::TempDir local;
        for (const auto &e : entries) {
            client.download(QStringLiteral("/SendFiles/") + e.name, local.path());
            texts << testsupport::readFile(local.file(e.name));
        }
        return texts;
    };
    // Connection type 4: plain FTP, as the hostile server speaks it (the worker's "encryption" is a copy).
    EXPECT_TRUE(send(QStringLiteral("127.0.0.1:%1").arg(gone.port()), QStringLiteral("anonymous"), 4,
                     QStringLiteral("none")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("The part of the file the server had received was removed from the server.")))
        << output.toStdString();
    EXPECT_TRUE(files(gone).isEmpty());
    EXPECT_EQ(count({}).billed, 0);
    EXPECT_TRUE(send(QStringLiteral("127.0.0.1:%1").arg(back.port()), QStringLiteral("anonymous"), 4,
                     QStringLiteral("none")))
        << output.toStdString();
    const Count c = count(files(back));
    std::printf("the server gone after 30000 bytes, then a send: %s\n", c.text().toLocal8Bit().constData());
    EXPECT_EQ(c.files, 1);
    EXPECT_EQ(c.billedTwice, 0);
    ASSERT_EQ(c.claimsPerFile.size(), 1);
    EXPECT_EQ(c.billed, c.claimsPerFile[0]);
}

}  // namespace
