#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportsIndex.h"

#include "platform/CrashPoints.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// A fixed-width interchange header (106 characters with its terminator) and the segments after it, all
// on one line as a clearinghouse sends them.
QByteArray interchange(const QByteArray &segments)
{
    const QByteArray isa = "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       "
                           "*240101*1200*U*00401*000000001*0*P*:~";
    return isa + segments;
}

QByteArray transaction(const char *set) { return interchange(QByteArray("GS*HC*A*B*20240101*1200*1*X*004010~ST*") + set + "*0001~SE*2*0001~GE*1*1~IEA*1*000000001~"); }

const QDateTime Arrived(QDate(2023, 5, 6), QTime(10, 0));

struct Fixture {
    TempDir work;     // where files arrive
    TempDir reports;  // the reports folder
    TempDir exports;  // the ERA export folder
    platform::db::Connection db;
    QStringList tracked;
    QList<ReportsIndexHandoffs::Remittance> remittances;
    ReportsIndex index;

    explicit Fixture(const QString &clearinghouse = QStringLiteral("ZIRMED"))
        : index(db, reports.path(), clearinghouse, handoffs())
    {
        db.openFolder(reports.path());
        index.SetupDB();
        index.SetupDB();  // a second start finds the table at its version
    }

    ReportsIndexHandoffs handoffs()
    {
        ReportsIndexHandoffs h;
        h.trackFile = [this](const QString &path) { tracked.append(path); };
        h.addRemittance = [this](const ReportsIndexHandoffs::Remittance &r, QString *) {
            remittances.append(r);
            QDir().mkpath(r.remittanceFolder);
            return QFile::rename(r.path, r.remittanceFolder + QFileInfo(r.path).fileName());
        };
        return h;
    }

    QString arrive(const QString &name, const QByteArray &content)
    {
        const QString path = work.file(name);
        testsupport::writeFile(path, content);
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(Arrived, QFileDevice::FileModificationTime);
        return path;
    }

    std::optional<EdiFilesStore::Row> row(const QString &name) { return EdiFilesStore(db).find(name); }
};

TEST(ReportsIndex, ClassifiesMovesAndRecordsEachFile)
{
    struct Case {
        const char *clearinghouse;
        const char *arrivesAs;
        QByteArray content;
        const char *storedAs;
        const char *ext;
        int type;
        bool processed;
        bool tracked;
    } cases[] = {
        {"AVAILITY", "ABC.TXT", transaction("997"), "ABC.TXT", "997", 10, false, true},
        {"ZIRMED", "ABC.TXT", transaction("997"), "ABC.TXT", "997", 10, true, false},
        // The ".837" appears only after the rename: the tracker hears of it only where it follows every file.
        {"ZIRMED", "x.txt", transaction("837"), "X.837", "837", 5, true, false},
        {"CAREVU", "x.txt", transaction("837"), "X.837", "837", 5, true, true},
        {"ZIRMED", "X.837", transaction("837"), "X.837", "837", 5, true, true},
        {"ZIRMED", "CLAIMS", transaction("837"), "CLAIMS.837", "837", 5, true, false},
        // A TA1 between ISA and GS puts the ST of a 997 on the fourth line.
        {"ZIRMED", "ACK.TXT",
         interchange("TA1*000000001*240101*1200*A*000~GS*FA*A*B*20240101*1200*1*X*004010~ST*997*0001~SE*2*0001~"),
         "ACK.TXT", "997", 10, true, false},
        {"TMHP", "R.27S", transaction("277"), "R.27S", "27S", 10, true, false},
        {"ZIRMED", "error.txt", "Upload refused", "ERROR.TXT.ERR", "ERR", 10, true, false},
        {"ZIRMED", "r.ta1", "text", "R.TA1", "TA1", 5, true, false},
        {"AVAILITY", "R.IBR", "1|x|", "R.IBR", "IBR", 10, false, true},
        {"ZIRMED", "EPSREPORT", "text", "EPSREPORT", "EPS", 10, true, false},
        {"ZIRMED", "NOTES", "text", "NOTES", "", 10, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.clearinghouse) + " " + c.arrivesAs);
        Fixture f{QString::fromLatin1(c.clearinghouse)};
        const QString source = f.arrive(c.arrivesAs, c.content);

        const ReportsIndex::Outcome outcome = f.index.AddFile(source, true);

        ASSERT_EQ(outcome.kind, ReportsIndex::Outcome::Registered) << outcome.message.toStdString();
        const QString stored = f.reports.file(c.storedAs);
        EXPECT_EQ(outcome.path, stored);
        EXPECT_TRUE(QFileInfo(stored).isFile());
        EXPECT_EQ(QDir(f.work.path()).entryList(QDir::Files), QStringList());
        EXPECT_EQ(QFileInfo(stored).lastModified(), Arrived);
        const auto row = f.row(c.storedAs);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->ext, c.ext);
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->date, Arrived.date());
        EXPECT_TRUE(row->printed);
        EXPECT_EQ(row->processed, c.processed);
        EXPECT_EQ(row->amount, "0");
        EXPECT_FALSE(row->applied);
        EXPECT_EQ(f.tracked, c.tracked ? QStringList{source} : QStringList{});

        const bool x12 = c.content.startsWith("ISA");
        const bool normalised = x12 && QString::fromLatin1(c.clearinghouse) != "TMHP";
        EXPECT_EQ(testsupport::readFile(stored).count('\n') > 0, normalised);
        if (!x12) {
            EXPECT_EQ(testsupport::readFile(stored), c.content);
        }
    }
}

TEST(ReportsIndex, RemittancesGoToThe835ListAndTheExportFolder)
{
    Fixture f;
    f.index.setEraExportFolder(f.exports.path());
    const QString source = f.arrive("era.txt", transaction("835"));

    const ReportsIndex::Outcome outcome = f.index.AddFile(source, false);

    EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Kept);
    EXPECT_EQ(outcome.ext, "835");
    ASSERT_EQ(f.remittances.size(), 1);
    EXPECT_EQ(f.remittances[0].remittanceFolder, f.reports.path() + "835/");
    EXPECT_EQ(f.remittances[0].elementSeparator, '*');
    EXPECT_EQ(f.remittances[0].segmentTerminator, '~');
    EXPECT_TRUE(QFileInfo(f.reports.file("835/era.txt")).isFile());
    EXPECT_TRUE(testsupport::readFile(f.exports.file("ERA.TXT")).contains("ST*835*0001~\n"));
    EXPECT_FALSE(f.row("ERA.TXT"));
}

// A file of that name the practice program has not taken from the export folder yet, or a link put
// there, is neither replaced nor followed: the clerk is told, and the 835 is listed all the same.
TEST(ReportsIndex, TheExportCopyOfARemittanceNeverReplacesNorFollowsWhatHasItsName)
{
    Fixture f;
    f.index.setEraExportFolder(f.exports.path());
    testsupport::writeFile(f.exports.file("ERA.TXT"), "an earlier 835 not read yet");
    ASSERT_EQ(::symlink(QFile::encodeName(f.exports.file("elsewhere")).constData(), QFile::encodeName(f.exports.file("ERB.TXT")).constData()), 0);
    for (const char *name : {"era.txt", "erb.txt"}) {
        SCOPED_TRACE(name);
        const ReportsIndex::Outcome outcome = f.index.AddFile(f.arrive(name, transaction("835")), false);
        EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Kept);
        EXPECT_TRUE(outcome.message.contains(f.exports.file(QString::fromLatin1(name).toUpper()))) << outcome.message.toStdString();
    }
    EXPECT_EQ(testsupport::readFile(f.exports.file("ERA.TXT")), "an earlier 835 not read yet");
    EXPECT_FALSE(QFileInfo::exists(f.exports.file("elsewhere")));
    EXPECT_EQ(f.remittances.size(), 2);
}

TEST(ReportsIndex, EligibilityAndEncryptedFilesStayWithoutARow)
{
    Fixture f;
    const QString reply = f.arrive("elig.txt", transaction("271"));
    const QString encrypted = f.arrive("R.PGP", "-----BEGIN PGP MESSAGE-----");

    const auto replyOutcome = f.index.AddFile(reply, false);
    EXPECT_EQ(replyOutcome.kind, ReportsIndex::Outcome::Kept);
    EXPECT_EQ(replyOutcome.path, f.work.file("ELIG.271"));
    EXPECT_TRUE(QFileInfo(f.work.file("ELIG.271")).isFile());
    EXPECT_EQ(f.index.AddFile(encrypted, false).kind, ReportsIndex::Outcome::Kept);
    EXPECT_TRUE(QFileInfo(encrypted).isFile());
    EXPECT_FALSE(f.row("ELIG.271"));
    EXPECT_FALSE(f.row("R.PGP"));
}

// A clearinghouse reuses a name, or sends names that differ only in case: every report is kept and
// listed, the later one under the first free "<stem>_<n>" name, and the clerk is told. The same report
// fetched again (its server copy outlived a cut-short download) takes its own place.
TEST(ReportsIndex, AReportWhoseNameIsFiledAlreadyIsKeptUnderANewName)
{
    struct Case {
        const char *name;
        const char *secondArrivesAs;
        QByteArray secondContent;
        bool rowOnly;             // the first report's file is gone; only its row holds the name
        const char *secondStoredAs;
    } cases[] = {
        {"the name reused", "A.IBR", "day 2", false, "A_2.IBR"},
        {"a case twin", "a.ibr", "day 2", false, "A_2.IBR"},
        {"a name held only by a row", "A.IBR", "day 2", true, "A_2.IBR"},
        {"the same report again", "A.IBR", "day 1", false, "A.IBR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.index.AddFile(f.arrive("A.IBR", "day 1"), true);
        if (c.rowOnly)
            QFile::remove(f.reports.file("A.IBR"));
        const auto second = f.index.AddFile(f.arrive(c.secondArrivesAs, c.secondContent), false);

        EXPECT_EQ(second.kind, ReportsIndex::Outcome::Registered) << second.message.toStdString();
        EXPECT_EQ(second.path, f.reports.file(c.secondStoredAs));
        EXPECT_EQ(testsupport::readFile(f.reports.file(c.secondStoredAs)), c.secondContent);
        ASSERT_TRUE(f.row(c.secondStoredAs));
        EXPECT_FALSE(f.row(c.secondStoredAs)->printed);
        if (QByteArray(c.secondStoredAs) == "A.IBR") {
            EXPECT_TRUE(second.message.isEmpty());
            EXPECT_FALSE(f.row("A_2.IBR"));
            continue;
        }
        EXPECT_EQ(second.message, "The reports folder already holds another report named A.IBR; this one is kept as A_2.IBR.");
        EXPECT_TRUE(f.row("A.IBR"));
        if (!c.rowOnly) {
            EXPECT_EQ(testsupport::readFile(f.reports.file("A.IBR")), "day 1");
        }

        // A third one takes the next free number.
        const auto third = f.index.AddFile(f.arrive("A.IBR", "day 3"), false);
        EXPECT_EQ(third.path, f.reports.file("A_3.IBR"));
        EXPECT_EQ(testsupport::readFile(third.path), "day 3");
    }
}

TEST(ReportsIndex, AFileInTheReportsFolderIsRegisteredInPlace)
{
    Fixture f;
    const QString inPlace = f.reports.file("R.DPR");
    testsupport::writeFile(inPlace, "report");

    EXPECT_EQ(f.index.AddFile(inPlace, true).kind, ReportsIndex::Outcome::Registered);
    EXPECT_EQ(testsupport::readFile(inPlace), "report");
    EXPECT_TRUE(f.row("R.DPR"));
}

TEST(ReportsIndex, AMissingFileOnlyReachesTheTracker)
{
    Fixture f{QStringLiteral("AVAILITY")};
    EXPECT_EQ(f.index.AddFile(f.work.file("GONE.TXT"), false).kind, ReportsIndex::Outcome::Missing);
    EXPECT_EQ(f.tracked, QStringList{f.work.file("GONE.TXT")});
}

TEST(ReportsIndex, RowAndFileChangeTogetherOrNotAtAll)
{
    Fixture f;
    f.index.AddFile(f.arrive("B.IBR", "first"), true);
    const QString second = f.arrive("B.IBR", "second");
    // The report cannot take its name: a folder takes it once its row is written.
    platform::crashpoints::setHook([&](const char *point, const QString &) {
        if (QByteArray(point) == "report-indexed")
            QDir().mkpath(f.reports.file("B_2.IBR/x"));
    });
    const auto outcome = f.index.AddFile(second, false);
    platform::crashpoints::setHook({});

    EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(testsupport::readFile(second), "second");
    EXPECT_FALSE(f.row("B_2.IBR"));
    const auto row = f.row("B.IBR");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->printed);  // the earlier report's row is untouched

    // Without its table the index refuses the file and leaves it where it was.
    f.db.dropTable("ediFiles");
    const QString third = f.arrive("C.IBR", "third");
    EXPECT_EQ(f.index.AddFile(third, false).kind, ReportsIndex::Outcome::Failed);
    EXPECT_TRUE(QFileInfo(third).isFile());
    EXPECT_FALSE(QFileInfo(f.reports.file("C.IBR")).exists());
}

// Two workstations file into one reports folder: one's import finishes a filing the other is in the
// middle of (between its row and the file's own name); both count it filed, with its row and file.
TEST(ReportsIndex, AFilingAnotherImportFinishesIsFiled)
{
    Fixture f;
    platform::db::Connection other;
    other.openFolder(f.reports.path());
    ReportsIndex otherIndex(other, f.reports.path(), QStringLiteral("ZIRMED"), {});
    QStringList finished;
    platform::crashpoints::setHook([&](const char *point, const QString &) {
        if (QByteArray(point) == "report-indexed")
            finished << otherIndex.finishInterruptedFilings();
    });
    const auto outcome = f.index.AddFile(f.arrive("R.IBR", "report"), false);
    platform::crashpoints::setHook({});

    EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Registered) << outcome.message.toStdString();
    EXPECT_EQ(finished, QStringList());
    EXPECT_TRUE(f.row("R.IBR"));
    EXPECT_EQ(testsupport::readFile(f.reports.file("R.IBR")), "report");
    EXPECT_EQ(QDir(f.reports.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
}

// Only a regular file under a filing name is finished: a named pipe planted there is not opened (the
// import would wait for a writer forever), and a link is not followed to what it points at.
TEST(ReportsIndex, APlantedFilingThatIsNoRegularFileIsLeftAndNamed)
{
    Fixture f;
    TempDir outside;
    testsupport::writeFile(outside.file("secret"), "private");
    const QString pipe = f.reports.file(".PIPE.TXT.filing.tmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = f.reports.file(".LINK.TXT.filing.tmp");
    ASSERT_TRUE(QFile::link(outside.file("secret"), link));
    const QString folderLink = f.reports.file(".DIR.TXT.filing.tmp");
    ASSERT_TRUE(QFile::link(outside.path(), folderLink));
    testsupport::writeFile(f.reports.file(".REAL.TXT.filing.tmp"), "report");

    auto running = std::async(std::launch::async, [&] { return f.index.finishInterruptedFilings(); });
    if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Lets the blocked reader go before failing.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        running.wait();
        FAIL() << "the import waited on a named pipe";
    }
    const QStringList messages = running.get();

    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.filter(pipe).size() == 1 && messages.filter(pipe).front().contains("a named pipe"));
    EXPECT_TRUE(messages.filter(link).size() == 1 && messages.filter(link).front().contains("a link"));
    EXPECT_EQ(messages.filter(folderLink).size(), 1);
    for (const char *name : {"PIPE.TXT", "LINK.TXT", "DIR.TXT"}) {
        EXPECT_FALSE(f.row(name)) << name;
        EXPECT_FALSE(QFileInfo::exists(f.reports.file(name))) << name;
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::readFile(outside.file("secret")), "private");
    EXPECT_TRUE(f.row("REAL.TXT"));
    EXPECT_EQ(testsupport::readFile(f.reports.file("REAL.TXT")), "report");
}

// A filing left beside a report of other bytes under its name (planted, or left by a kill after the
// import found the name taken meanwhile) never replaces that report: it is named and left. One the
// same bytes finishes as before.
TEST(ReportsIndex, AFilingBesideAnotherReportOfItsNameNeverReplacesIt)
{
    Fixture f;
    testsupport::writeFile(f.reports.file("FILED.TXT"), "the filed report");
    const QString planted = f.reports.file(".FILED.TXT.filing.tmp");
    testsupport::writeFile(planted, "forged");
    testsupport::writeFile(f.reports.file("SAME.TXT"), "same");
    testsupport::writeFile(f.reports.file(".SAME.TXT.filing.tmp"), "same");

    const QStringList messages = f.index.finishInterruptedFilings();

    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.front().contains(planted)) << messages.front().toStdString();
    EXPECT_EQ(testsupport::readFile(f.reports.file("FILED.TXT")), "the filed report");
    EXPECT_EQ(testsupport::readFile(planted), "forged");
    EXPECT_EQ(testsupport::readFile(f.reports.file("SAME.TXT")), "same");
    EXPECT_FALSE(QFileInfo::exists(f.reports.file(".SAME.TXT.filing.tmp")));
}

TEST(ReportsIndex, ImportsAFolderAfterDecryptingIt)
{
    Fixture f;
    f.arrive("one.ibr", "1");
    f.arrive("two.ebr", "2");
    QStringList decrypted;
    ReportsIndexHandoffs h = f.handoffs();
    h.decryptFiles = [&](QStringList &files, QString *) {
        decrypted = files;
        return true;
    };
    ReportsIndex index(f.db, f.reports.path(), QStringLiteral("ZIRMED"), h);

    EXPECT_EQ(index.ImportNew(f.work.path()), QStringList());

    EXPECT_EQ(decrypted.size(), 2);
    EXPECT_TRUE(f.row("ONE.IBR"));
    EXPECT_TRUE(f.row("TWO.EBR"));
    EXPECT_FALSE(f.row("ONE.IBR")->printed);
    EXPECT_EQ(index.ImportNew(f.work.file("missing")), QStringList());

    // A decryption that fails registers nothing.
    const QString waiting = f.arrive("three.ibr", "3");
    h.decryptFiles = [](QStringList &, QString *error) {
        *error = QStringLiteral("gpg failed");
        return false;
    };
    ReportsIndex failing(f.db, f.reports.path(), QStringLiteral("ZIRMED"), h);
    EXPECT_EQ(failing.ImportLegacy(f.work.path()), QStringList{"gpg failed"});
    EXPECT_TRUE(QFileInfo(waiting).isFile());
    EXPECT_FALSE(f.row("THREE.IBR"));
}

}  // namespace

namespace {

// Every regular file of `folder` by content.
QMap<QByteArray, QString> byContent(const QString &folder)
{
    QMap<QByteArray, QString> found;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        found.insert(testsupport::readFile(folder + name), name);
    return found;
}

}  // namespace

// Two workstations file a report of one name into one reports folder at the same moment (separate
// processes, rounds until they overlap): both reports are kept, each under a name of its own with its
// row, or one stays where it arrived; none is lost.
TEST(ReportsIndex, TwoImportsFilingReportsOfOneNameAtOnceKeepBoth)
{
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        TempDir reports;
        TempDir arrivals;
        {
            platform::db::Connection db;
            db.openFolder(reports.path());
            ReportsIndex(db, reports.path(), QStringLiteral("ZIRMED"), {}).SetupDB();
        }
        const QString mine[2] = {arrivals.file("a/R.TXT"), arrivals.file("b/r.txt")};
        testsupport::writeFile(mine[0], "workstation A's report");
        testsupport::writeFile(mine[1], "workstation B's report");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                platform::db::Connection db;
                db.openFolder(reports.path());
                ReportsIndex index(db, reports.path(), QStringLiteral("ZIRMED"), {});
                char byte = 0;
                if (::read(go[0], &byte, 1) != 1)
                    std::_Exit(2);
                std::_Exit(index.AddFile(mine[i], false).kind == ReportsIndex::Outcome::Registered ? 0 : 1);
            }
        }
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        ::close(go[0]);
        ::close(go[1]);

        const QMap<QByteArray, QString> filed = byContent(reports.path());
        platform::db::Connection db;
        db.openFolder(reports.path());
        int kept = 0;
        for (const QByteArray &content : {QByteArray("workstation A's report"), QByteArray("workstation B's report")}) {
            if (filed.contains(content)) {
                ++kept;
                EXPECT_TRUE(EdiFilesStore(db).find(filed.value(content))) << filed.value(content).toStdString();
            } else {
                // Not filed: still where it arrived.
                const bool waiting = (QFileInfo::exists(mine[0]) && testsupport::readFile(mine[0]) == content)
                    || (QFileInfo::exists(mine[1]) && testsupport::readFile(mine[1]) == content);
                EXPECT_TRUE(waiting) << content.toStdString() << " was lost";
            }
        }
        EXPECT_GE(kept, 1);
        EXPECT_EQ(QDir(reports.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }
}
