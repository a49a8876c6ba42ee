// Arriving 835 files join the remittance list: one row per transaction set, the file moved into the
// 835 folder, a reused name never overwriting another file, one bad set not keeping the others out.

#include "RemittanceFixture.h"

#include "platform/Clock.h"
#include "platform/CrashPoints.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/index/ReportsIndex.h"

#include "tests/support/RefusingTrigger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using fixture835::Set;

namespace {

const QDate Today(2024, 3, 20);

class RemittanceFilerTest : public ::testing::Test {
protected:
    RemittanceFiler::Outcome add(const QString &name, const QByteArray &content)
    {
        return RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(f.arrive(name, content), Today);
    }
    std::vector<EobRow> rows() { return EobsStore(f.eobs).all(); }

    RemittanceFolders f;
};

TEST_F(RemittanceFilerTest, EachTransactionSetBecomesARowWithItsHeaderValues)
{
    const QByteArray file = fixture835::interchange(
        QStringLiteral("17"), {Set{QStringLiteral("0001"), QStringLiteral("PAYER1"), QStringLiteral("CHK1"), QStringLiteral("80.00")},
                               Set{QStringLiteral("0002"), QStringLiteral("PAYER2"), QStringLiteral("CHK2"), QStringLiteral(""),
                                   {QStringLiteral("4")}, QStringLiteral("2024XX08")}});
    const RemittanceFiler::Outcome out = add(QStringLiteral("ERA1.835"), file);
    EXPECT_TRUE(out.ok()) << out.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(out.ids.size(), 2u);
    EXPECT_NE(out.ids[0], out.ids[1]);
    EXPECT_EQ(out.storedPath, f.remittanceFolder() + QStringLiteral("ERA1.835"));
    EXPECT_EQ(testsupport::readFile(out.storedPath), file);
    EXPECT_FALSE(QFileInfo::exists(f.dir.path() + QStringLiteral("working/ERA1.835")));

    const std::vector<EobRow> r = rows();
    ASSERT_EQ(r.size(), 2u);
    const EobRow &first = r[0].transactionSetControl == QLatin1String("0001") ? r[0] : r[1];
    const EobRow &second = r[0].transactionSetControl == QLatin1String("0001") ? r[1] : r[0];
    EXPECT_EQ(first.fileName, QStringLiteral("ERA1.835"));
    EXPECT_EQ(first.interchangeControl, QStringLiteral("000000017"));
    EXPECT_EQ(first.paymentAmount, platform::Money::fromCents(8000));
    EXPECT_EQ(first.paymentDate, QDate(2024, 3, 8));
    EXPECT_EQ(first.checkEftNumber, QStringLiteral("CHK1"));
    EXPECT_EQ(first.payerName, QStringLiteral("ACME HEALTH PLAN"));
    EXPECT_EQ(first.payerId, QStringLiteral("PAYER1"));
    EXPECT_EQ(first.payerSecondId, QStringLiteral("SECOND7"));
    EXPECT_EQ(first.payeeId, QStringLiteral("1234567893"));
    EXPECT_EQ(first.payeeSecondId, QStringLiteral("111222333"));
    EXPECT_EQ(first.paymentMethod, QStringLiteral("ACH"));
    EXPECT_EQ(first.creditDebit, QStringLiteral("C"));
    EXPECT_EQ(first.bpr10, QStringLiteral("1512345678"));
    EXPECT_EQ(first.trn03, QStringLiteral("1512345678"));
    EXPECT_TRUE(first.medisoftInsuranceCode.isEmpty());
    EXPECT_FALSE(first.applied || first.printed || first.recorded || first.archived);
    // An empty payment reads 0 and an unreadable date today.
    EXPECT_EQ(second.interchangeControl, first.interchangeControl);
    EXPECT_TRUE(second.paymentAmount.isZero());
    EXPECT_EQ(second.paymentDate, Today);
}

TEST_F(RemittanceFilerTest, TheSameControlNumbersInTwoFilesAreTwoRemittances)
{
    const QByteArray one = fixture835::interchange(QStringLiteral("5"), {Set{QStringLiteral("0001")}});
    Set other{QStringLiteral("0001")};
    other.trace = QStringLiteral("CHK999");
    EXPECT_TRUE(add(QStringLiteral("A.835"), one).ok());
    EXPECT_TRUE(add(QStringLiteral("B.835"), fixture835::interchange(QStringLiteral("5"), {other})).ok());
    const std::vector<EobRow> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0].id, r[1].id);
    EXPECT_NE(r[0].fileName, r[1].fileName);
}

TEST_F(RemittanceFilerTest, ANameReusedWithOtherContentIsStoredUnderANewName)
{
    const QByteArray first = fixture835::interchange(QStringLiteral("1"), {Set{QStringLiteral("0001")}});
    const QByteArray second = fixture835::interchange(QStringLiteral("2"), {Set{QStringLiteral("0001")}});
    ASSERT_TRUE(add(QStringLiteral("ERA.835"), first).ok());
    const RemittanceFiler::Outcome out = add(QStringLiteral("ERA.835"), second);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.storedPath, f.remittanceFolder() + QStringLiteral("ERA_2.835"));
    EXPECT_FALSE(out.note.isEmpty());
    EXPECT_EQ(testsupport::readFile(f.remittanceFolder() + QStringLiteral("ERA.835")), first);
    EXPECT_EQ(testsupport::readFile(out.storedPath), second);
    const std::vector<EobRow> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].fileName, QStringLiteral("ERA_2.835"));

    // The same file arriving again adds nothing and is not stored twice: the file of those very bytes
    // is stored, and its sets listed, already.
    const RemittanceFiler::Outcome again = add(QStringLiteral("ERA.835"), second);
    EXPECT_TRUE(again.ok()) << again.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(again.storedPath, out.storedPath);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("ERA_3.835")));
}

// Killed after its sets were listed, before the arrived copy was removed: the next import takes that
// copy for the file it listed, with no word about sets already in the list, and removes it. The same
// where the 835 folder lies on another disk than the working folder: the stored file is then a copy,
// no second name of the arrived one, and the earlier listing is known by the file's bytes.
TEST_F(RemittanceFilerTest, AnArrivedCopyLeftByAKillAfterTheListIsRecognisedAsListed)
{
    struct Killed {};
    for (const bool acrossDisks : {false, true}) {
        SCOPED_TRACE(acrossDisks ? "a copy of its own" : "a second name of the stored file");
        RemittanceFolders folders;
        const QByteArray file = fixture835::interchange(QStringLiteral("3"), {Set{QStringLiteral("0001")}, Set{QStringLiteral("0002")}});
        const QString arrived = folders.arrive(QStringLiteral("ERA.835"), file);
        platform::crashpoints::setHook([](const char *point, const QString &) {
            if (QByteArray(point) == "remittance-listed")
                throw Killed{};
        });
        EXPECT_THROW(RemittanceFiler(folders.eobs, folders.remittanceFolder()).AddFile(arrived, Today), Killed);
        platform::crashpoints::setHook({});
        ASSERT_TRUE(QFileInfo::exists(arrived));
        ASSERT_EQ(EobsStore(folders.eobs).all().size(), 2u);
        if (acrossDisks) {
            // What a copy across disks leaves: the same bytes in a file of its own.
            ASSERT_TRUE(QFile::remove(arrived));
            folders.arrive(QStringLiteral("ERA.835"), file);
        }

        const RemittanceFiler::Outcome again = RemittanceFiler(folders.eobs, folders.remittanceFolder()).AddFile(arrived, Today);
        EXPECT_TRUE(again.ok()) << again.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(again.storedPath, folders.remittanceFolder() + QStringLiteral("ERA.835"));
        EXPECT_EQ(EobsStore(folders.eobs).all().size(), 2u);
        EXPECT_FALSE(QFileInfo::exists(arrived));
        EXPECT_EQ(testsupport::readFile(again.storedPath), file);
        EXPECT_FALSE(QFileInfo::exists(folders.remittanceFolder() + QStringLiteral("ERA_2.835")));
    }
}

// A set the list refuses for any reason but being listed already keeps the whole file out of the list,
// and its arrived copy where the next import takes it up: an 835 is listed or kept to be listed.
TEST_F(RemittanceFilerTest, ASetTheListRefusesKeepsTheArrivedFileForTheNextImport)
{
    const QByteArray file = fixture835::interchange(QStringLiteral("6"), {Set{QStringLiteral("0001")}, Set{QStringLiteral("0002")}});
    const QString arrived = f.arrive(QStringLiteral("ERA.835"), file);
    EobsStore(f.eobs).createMissing();
    testsupport::addRefusingTrigger(f.eobs, QStringLiteral("refuse_sets"), QStringLiteral("INSERT"), QStringLiteral("EOBS"));
    const RemittanceFiler::Outcome refused = RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(arrived, Today);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.ids.empty());
    EXPECT_TRUE(QFileInfo::exists(arrived));
    EXPECT_TRUE(rows().empty());

    f.eobs.execute(f.eobs.engine() == platform::db::Connection::Engine::Postgres
                       ? QStringLiteral(R"(DROP TRIGGER "refuse_sets" ON "EOBS")")
                       : QStringLiteral(R"(DROP TRIGGER "refuse_sets")"));
    const RemittanceFiler::Outcome next = RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(arrived, Today);
    EXPECT_TRUE(next.ok()) << next.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(arrived));
    EXPECT_EQ(next.storedPath, f.remittanceFolder() + QStringLiteral("ERA.835"));
}

// What another member of the practice's group may put under the names an 835 is stored under: a named
// pipe is never waited on, a link never followed; the 835 takes the next free name, and nothing outside
// the 835 folder is written.
TEST_F(RemittanceFilerTest, PipesAndLinksAtTheStoreNamesAreNeitherWaitedOnNorFollowed)
{
    const QString outside = f.dir.path() + QStringLiteral("outside/");
    QDir().mkpath(outside);
    testsupport::writeFile(outside + QStringLiteral("kept.txt"), "someone else's");
    const QString folder = f.remittanceFolder();
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, const char *>> planted;   // name in the 835 folder, "pipe" or a link's target
        const char *storedAs;
    };
    const std::vector<Case> cases = {
        {"PIPE.835", {{"PIPE.835", "pipe"}, {"PIPE_2.835", "pipe"}}, "PIPE_3.835"},
        {"DANGLING.835", {{"DANGLING.835", "outside/stolen.835"}}, "DANGLING_2.835"},
        {"LINKED.835", {{"LINKED.835", "outside/kept.txt"}}, "LINKED_2.835"},
    };
    // A pipe the import would wait on is opened from here after a while, so that a waiting import ends.
    std::atomic<bool> done{false};
    std::thread rescuer([&] {
        QThread::msleep(5000);
        while (!done) {
            for (const Case &c : cases)
                for (const auto &[name, what] : c.planted)
                    if (QByteArray(what) == "pipe")
                        ::close(::open(QFile::encodeName(folder + QLatin1String(name)).constData(), O_WRONLY | O_NONBLOCK));
            QThread::msleep(50);
        }
    });
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[name, what] : c.planted) {
            const QByteArray at = QFile::encodeName(folder + QLatin1String(name));
            if (QByteArray(what) == "pipe")
                ASSERT_EQ(::mkfifo(at.constData(), 0660), 0);
            else
                ASSERT_EQ(::symlink(QFile::encodeName(f.dir.path() + QLatin1String(what)).constData(), at.constData()), 0);
        }
        const QByteArray file = fixture835::interchange(QString::number(40 + ++n), {Set{QStringLiteral("0001")}});
        QElapsedTimer took;
        took.start();
        const RemittanceFiler::Outcome out = add(QLatin1String(c.name), file);
        EXPECT_LT(took.elapsed(), 4000) << "the import waited on a named pipe";
        EXPECT_TRUE(out.ok()) << out.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(out.storedPath, folder + QLatin1String(c.storedAs));
        EXPECT_EQ(testsupport::readFile(folder + QLatin1String(c.storedAs)), file);
    }
    done = true;
    rescuer.join();
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("stolen.835")));
    EXPECT_EQ(testsupport::readFile(outside + QStringLiteral("kept.txt")), "someone else's");
    EXPECT_EQ(rows().size(), cases.size());
}

// An 835 folder that is a link to another folder: neither the 835 nor the list's tables go there.
TEST(RemittanceFolderLink, An835FolderThatIsALinkIsRefusedByName)
{
    testsupport::TempDir dir;
    const QString reports = dir.path() + QStringLiteral("reports/");
    const QString outside = dir.path() + QStringLiteral("outside/");
    QDir().mkpath(reports);
    QDir().mkpath(outside);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(reports + QStringLiteral("835")).constData()), 0);
    const QString arrived = dir.path() + QStringLiteral("work/ERA.835");
    testsupport::writeFile(arrived, fixture835::interchange(QStringLiteral("7"), {Set{QStringLiteral("0001")}}));

    const platform::FixedClock clock(QDateTime(Today, QTime(9, 0)));
    QString error;
    EXPECT_FALSE(remittanceHandoff(clock)({arrived, reports + QStringLiteral("835/"), '*', '~'}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("a link"))) << error.toStdString();
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_TRUE(QFileInfo::exists(arrived));
}

TEST_F(RemittanceFilerTest, ABadTransactionSetDoesNotKeepTheOthersOut)
{
    Set cut{QStringLiteral("0003")};
    cut.closed = false;
    const QByteArray file = fixture835::interchange(
        QStringLiteral("9"), {Set{QStringLiteral("")}, Set{QStringLiteral("0002")}, cut});
    const RemittanceFiler::Outcome out = add(QStringLiteral("MIXED.835"), file);
    EXPECT_EQ(out.ids.size(), 1u);
    EXPECT_EQ(out.problems.size(), 1 + 1);
    EXPECT_EQ(rows().at(0).transactionSetControl, QStringLiteral("0002"));

    // A file that is no X12 at all is still moved in, so nothing received is lost.
    const RemittanceFiler::Outcome junk = add(QStringLiteral("JUNK.835"), "not an interchange\n");
    EXPECT_TRUE(junk.ids.empty());
    EXPECT_FALSE(junk.problems.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("JUNK.835")));
}

TEST_F(RemittanceFilerTest, TheReportsIndexHandsArriving835FilesToTheList)
{
    const platform::FixedClock clock(QDateTime(Today, QTime(9, 0)));
    ReportsIndexHandoffs handoffs;
    handoffs.addRemittance = remittanceHandoff(clock);
    platform::db::Connection reports;
    reports.openFolder(f.reportsFolder());
    ReportsIndex index(reports, f.reportsFolder(), QStringLiteral("AVAILITY"), std::move(handoffs));
    index.SetupDB();
    const QString path = f.arrive(QStringLiteral("remit.835"),
                                  fixture835::interchange(QStringLiteral("3"), {Set{QStringLiteral("0001")}, Set{QStringLiteral("0002")}}));
    const ReportsIndex::Outcome out = index.AddFile(path, false);
    EXPECT_EQ(out.kind, ReportsIndex::Outcome::Kept) << out.message.toStdString();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("remit.835")));
}

}  // namespace
