// Downloads cut short: a child process receives the reports an SFTP server holds (a 997, two reports
// and an 835 of two payments) and is killed at a named moment of fetching, filing or listing them;
// the clerk then starts again and downloads, then opens the reports. Every report put on the server
// ends filed in the reports folder with its index row, and the 835 stored and listed whole, once.
// And each received file is on the disk before the server's copy is deleted and before it counts.

#include "../remittance/viewer/RemittanceFixture.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportsIndex.h"
#include "tests/support/LocalServers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <ostream>

namespace {

const QStringList Reports = {QStringLiteral("KD2006.997"), QStringLiteral("R1.IBR"), QStringLiteral("R2.TXT")};
const QString Remittance = QStringLiteral("ERA1.835");
constexpr int RemittanceSets = 2;

// What became of the reports put on the server.
struct Counts {
    int onServer = 0;
    int filed = 0;     // in the reports folder (the 835 in its "835/")
    int indexed = 0;   // with their reports index row
    int listed = 0;    // transaction sets of the 835 in the 835 list
    int leftInWork = 0;

    bool operator==(const Counts &) const = default;
    friend void PrintTo(const Counts &counts, std::ostream *out) { *out << counts.text(); }
    std::string text() const
    {
        return QStringLiteral("on server %1, filed %2, indexed %3, 835 sets listed %4, left in working folder %5")
            .arg(onServer)
            .arg(filed)
            .arg(indexed)
            .arg(listed)
            .arg(leftInWork)
            .toStdString();
    }
};

// Every report filed and indexed, the 835 stored and its two sets listed, nothing left anywhere.
const Counts AllFiled{0, int(Reports.size()) + 1, int(Reports.size()), RemittanceSets, 0};

class InterruptedDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.start(true))
            GTEST_SKIP() << "sshd could not be started here: " << server.error().toStdString();
        const QString knownHosts = conf.file(QStringLiteral("known_hosts"));
        testsupport::writeFile(knownHosts, QStringLiteral("[127.0.0.1]:%1 ").arg(server.port()).toUtf8()
                                               + testsupport::readFile(server.hostPublicKey()));
        testsupport::writeFile(settingsFile(), "[Connections]\nKnownHostsFile=" + knownHosts.toUtf8()
                                                   + "\nPrivateKeyFile=" + server.privateKey().toUtf8() + "\n");
    }

    QString settingsFile() const { return conf.file(QStringLiteral("transmission.ini")); }
    QString work() const { return dir.path() + QStringLiteral("work/"); }
    QString reports() const { return dir.path() + QStringLiteral("reports/"); }
    QString outbound() const { return server.files() + QStringLiteral("ReceiveFiles/"); }
    QString events() const { return dir.path() + QStringLiteral("events.log"); }

    // A fresh practice: empty folders, the reports waiting on the server.
    void putReports()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(work());
        QDir().mkpath(reports());
        QDir(outbound()).removeRecursively();
        QDir().mkpath(server.files() + QStringLiteral("SendFiles"));
        QDir().mkpath(outbound());
        testsupport::writeFile(outbound() + Reports[0],
                               "ISA*00*          *00*          *ZZ*CLEARINGHOUSE  *ZZ*SUBMIT1        *240305*1407*U*"
                               "00401*000000007*0*P*:~GS*FA*CH*SUBMIT1*20240305*1407*7*X*004010~ST*997*0001~"
                               "AK1*HC*12~AK9*R*1*1*0~SE*4*0001~GE*1*7~IEA*1*000000007~");
        testsupport::writeFile(outbound() + Reports[1], "IBR report\n");
        testsupport::writeFile(outbound() + Reports[2], "a text report\n");
        testsupport::writeFile(outbound() + Remittance,
                               fixture835::interchange(QStringLiteral("31"), {fixture835::Set{QStringLiteral("0001")},
                                                                              fixture835::Set{QStringLiteral("0002"),
                                                                                              QStringLiteral("PAYER2"),
                                                                                              QStringLiteral("CHK2")}}));
    }

    // "Download Reports" in a process of its own, killed at the `n`-th `stopAt` when given. True when
    // it ran to its end.
    bool download(const QString &stopAt = {}, int n = 1, QStringList *shown = nullptr)
    {
        QProcess worker;
        worker.setProcessChannelMode(shown ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        QStringList args = {settingsFile(), work(), reports(), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                            server.user(), events()};
        if (!stopAt.isEmpty())
            args << stopAt << QString::number(n);
        worker.start(testsupport::binDir() + QStringLiteral("/download_worker"), args);
        worker.waitForFinished(120000);
        if (shown)
            *shown = QString::fromLocal8Bit(worker.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0;
    }

    // "View Claim Responses": the reports window imports the working folder as it opens.
    QStringList viewClaimResponses()
    {
        platform::db::Connection db;
        db.openFolder(reports());
        ReportsIndexHandoffs handoffs;
        handoffs.addRemittance = remittanceHandoff();
        ReportsIndex index(db, reports(), QStringLiteral("AVAILITY"), handoffs);
        index.SetupDB();
        return index.ImportNew(work());
    }

    Counts count()
    {
        Counts c;
        c.onServer = int(QDir(outbound()).entryList(QDir::Files).size());
        c.leftInWork = int(QDir(work()).entryList(QDir::Files | QDir::Hidden).size());
        platform::db::Connection db;
        db.openFolder(reports());
        EdiFilesStore index(db);
        index.ensureTable();
        for (const QString &name : Reports) {
            c.filed += QFileInfo(reports() + name).isFile() ? 1 : 0;
            c.indexed += index.find(name) ? 1 : 0;
        }
        c.filed += QFileInfo(reports() + QStringLiteral("835/") + Remittance).isFile() ? 1 : 0;
        if (QFileInfo::exists(reports() + QStringLiteral("835/"))) {
            platform::db::Connection eobs;
            eobs.openFolder(reports() + QStringLiteral("835/"));
            EobsStore list(eobs);
            list.createMissing();
            for (const EobRow &row : list.all())
                c.listed += row.fileName == Remittance ? 1 : 0;
        }
        return c;
    }

    bool indexed(const QString &name)
    {
        platform::db::Connection db;
        db.openFolder(reports());
        return EdiFilesStore(db).find(name).has_value();
    }

    QStringList reached() const
    {
        return QString::fromUtf8(testsupport::readFile(events())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    testsupport::SshServer server;
    testsupport::TempDir conf;
    testsupport::TempDir dir;
};

// Bad luck at every moment: the download is killed at each moment of fetching, filing and listing
// (at the first report and at a later one) and the program is started again. When the clerk then
// downloads once more, every report is filed and indexed and the 835 listed whole, and opening the
// reports afterwards changes nothing. When the clerk opens the reports first, every report that
// left the server is filed and indexed (the 835 listed whole), and the next download brings the rest.
TEST_F(InterruptedDownload, AfterAKillAtAnyMomentTheNextStepsFileAndListEveryReport)
{
    const struct {
        const char *point;
        int n;
    } kills[] = {
        {"report-fetched", 1},  {"report-fetched", 3},   {"report-server-deleted", 1}, {"report-server-deleted", 4},
        {"report-moved", 1},    {"report-moved", 2},     {"report-indexed", 1},        {"report-indexed", 3},
        {"remittance-stored", 1}, {"remittance-listed", 1},
    };
    for (const bool downloadFirst : {true, false}) {
        for (const auto &kill : kills) {
            const std::string moment = std::string(kill.point) + " #" + std::to_string(kill.n);
            SCOPED_TRACE(moment + (downloadFirst ? ", then Download Reports" : ", then View Claim Responses"));
            putReports();
            ASSERT_FALSE(download(QString::fromLatin1(kill.point), kill.n)) << "the download was not stopped there";
            const Counts killed = count();
            Counts next;
            if (downloadFirst) {
                ASSERT_TRUE(download());
                next = count();
                EXPECT_EQ(next, AllFiled);
                EXPECT_EQ(viewClaimResponses(), QStringList());
            } else {
                // An 835 listed just before the kill and filed again is said to be listed already.
                for (const QString &message : viewClaimResponses())
                    EXPECT_TRUE(message.contains(QStringLiteral("is already in the 835 list"))) << message.toStdString();
                next = count();
                for (const QString &name : Reports) {
                    EXPECT_TRUE(QFileInfo::exists(outbound() + name) || (QFileInfo::exists(reports() + name) && indexed(name)))
                        << name.toStdString() << ": " << next.text();
                }
                EXPECT_EQ(next.listed, QFileInfo::exists(outbound() + Remittance) ? 0 : RemittanceSets) << next.text();
                EXPECT_EQ(next.leftInWork, 0);
                ASSERT_TRUE(download());
            }
            EXPECT_EQ(count(), AllFiled);
            std::cout << moment << ": after the kill " << killed.text() << "; after "
                      << (downloadFirst ? "the next download: " : "View Claim Responses: ") << next.text() << "\n";
        }
    }
}

// Each file is written to the disk before the step that depends on it: the download before the
// server's copy is deleted, the filed report before its index row, the stored 835 before its rows.
TEST_F(InterruptedDownload, EachFileIsOnTheDiskBeforeTheStepThatDependsOnIt)
{
    putReports();
    ASSERT_TRUE(download());
    ASSERT_EQ(count(), AllFiled) << count().text();
    const QStringList events = reached();
    const auto position = [&](const QString &event, qsizetype from = 0) { return events.indexOf(event, from); };
    const auto flushedBetween = [&](const QString &name, qsizetype from, qsizetype to) {
        for (qsizetype i = from + 1; i < to && i < events.size(); ++i) {
            if (events[i].startsWith(QLatin1String("flushed ")) && events[i].contains(name))
                return true;
        }
        return false;
    };
    for (const QString &name : Reports + QStringList{Remittance}) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype fetched = position(QStringLiteral("report-fetched ") + name);
        const qsizetype deleted = position(QStringLiteral("report-server-deleted ") + name);
        ASSERT_GE(fetched, 0) << events.join('\n').toStdString();
        ASSERT_GT(deleted, fetched);
        EXPECT_TRUE(flushedBetween(name, -1, fetched)) << events.join('\n').toStdString();
        const qsizetype counts = name == Remittance ? position(QStringLiteral("remittance-listed ") + name, deleted)
                                                    : position(QStringLiteral("report-indexed ") + name, deleted);
        ASSERT_GT(counts, deleted) << events.join('\n').toStdString();
        EXPECT_TRUE(flushedBetween(name, deleted, counts)) << events.join('\n').toStdString();
    }
}

}  // namespace

// A clearinghouse gives a report the name of one filed the day before, and two reports names that
// differ only in case: every report is kept and listed (the later one as "<stem>_2"), the clerk is
// told which, and the count says what came.
TEST_F(InterruptedDownload, ReportsOfOneNameAreEachKeptAndListed)
{
    putReports();
    ASSERT_TRUE(download());
    ASSERT_EQ(count(), AllFiled);
    testsupport::writeFile(outbound() + QStringLiteral("R2.TXT"), "CLAIM 1001 REJECTED\n");
    testsupport::writeFile(outbound() + QStringLiteral("TWIN.TXT"), "upper\n");
    testsupport::writeFile(outbound() + QStringLiteral("twin.txt"), "lower\n");

    QStringList shown;
    ASSERT_TRUE(download({}, 1, &shown));

    EXPECT_EQ(testsupport::readFile(reports() + QStringLiteral("R2.TXT")), "a text report\n");
    EXPECT_EQ(testsupport::readFile(reports() + QStringLiteral("R2_2.TXT")), "CLAIM 1001 REJECTED\n");
    QByteArrayList twins{testsupport::readFile(reports() + QStringLiteral("TWIN.TXT")),
                         testsupport::readFile(reports() + QStringLiteral("TWIN_2.TXT"))};
    std::sort(twins.begin(), twins.end());
    EXPECT_EQ(twins, (QByteArrayList{"lower\n", "upper\n"}));
    for (const char *name : {"R2.TXT", "R2_2.TXT", "TWIN.TXT", "TWIN_2.TXT"})
        EXPECT_TRUE(indexed(QString::fromLatin1(name))) << name;
    EXPECT_EQ(QDir(outbound()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(shown.contains(QStringLiteral("3 Reports downloaded."))) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.contains(
        QStringLiteral("The reports folder already holds another report named R2.TXT; this one is kept as R2_2.TXT.")));
    EXPECT_TRUE(shown.contains(
        QStringLiteral("The reports folder already holds another report named TWIN.TXT; this one is kept as TWIN_2.TXT.")));
}
