// Two workstations filing what they received into one practice at the same moment, as separate
// processes, round after round until their work overlapped: the same report fetched by both is filed
// once under its own name, and every 835 set is listed once, with no word about a set "already in the
// list" and no database error; what both fetched is stored once and no arrived copy is left.
#include "RemittanceFixture.h"

#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportsIndex.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkersTogether.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using fixture835::Set;
using testsupport::WorkerSaid;

namespace {

constexpr int Workstations = 2;
// Overlap depends on how the processes are scheduled, so the rounds repeat until three have
// overlapped, and stop after twelve at the latest.
constexpr int MostRounds = 12;
constexpr int WantedOverlaps = 3;

struct Said {
    qint64 began = 0;
    qint64 ended = 0;
    QStringList messages;
};

// Reads the lines a worker prints: "began " and "ended " with a number, and "said " with a
// message, any number of times. Other lines are skipped. A failed worker is reported with its
// whole output, but parsing goes on.
Said parse(const WorkerSaid &worker)
{
    EXPECT_EQ(worker.exitCode, 0) << worker.output.toStdString();
    Said said;
    for (const QString &line : worker.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("began ")))
            said.began = line.mid(6).toLongLong();
        else if (line.startsWith(QLatin1String("ended ")))
            said.ended = line.mid(6).toLongLong();
        else if (line.startsWith(QLatin1String("said ")))
            said.messages << line.mid(5);
    }
    return said;
}

// Files the arrived folders of each workstation at once; whether their filing overlapped, and every
// message either was given.
bool fileTogether(const QString &mode, const QString &reports, const QStringList &arrived, QStringList *messages)
{
    std::vector<QStringList> arguments;
    for (const QString &folder : arrived)
        arguments.push_back({mode, reports, folder});
    std::vector<Said> said;
    for (const WorkerSaid &worker : testsupport::runTogether(QStringLiteral("filing_worker"), arguments, 240000))
        said.push_back(parse(worker));
    for (const Said &s : said)
        *messages << s.messages;
    // Two spans overlap when each begins before the other ends. With 100 to 200 and 150 to 250
    // both comparisons hold. With 100 to 200 and 200 to 300 the second one, 200 < 200, fails. The
    // size check comes first because the rest indexes both entries.
    return said.size() == 2 && said[0].began < said[1].ended && said[1].began < said[0].ended;
}

// Hidden files are listed too, so a leftover with a leading dot would be noticed.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST(FilingAtOnce, TheSameReportsDownloadedByTwoWorkstationsAreFiledOnce)
{
    testsupport::TempDir dir;
    const QString reports = dir.path() + QStringLiteral("reports/");
    QDir().mkpath(reports);
    platform::db::Connection db;
    db.openFolder(reports);
    // The index is set up once, before any worker starts, so the rounds test the filing and not
    // two processes creating the tables.
    ReportsIndex(db, reports, QStringLiteral("AVAILITY"), {}).SetupDB();
    constexpr int Reports = 20;
    int rounds = 0, overlapped = 0, filed = 0;
    while (rounds < MostRounds && overlapped < WantedOverlaps) {
        ++rounds;
        SCOPED_TRACE(rounds);
        QStringList arrived, expected;
        // Both folders get files of the same names and the same bytes, as if each workstation had
        // fetched the same reports.
        for (int w = 0; w < Workstations; ++w) {
            const QString folder = dir.path() + QStringLiteral("work%1-%2/").arg(rounds).arg(w);
            QDir().mkpath(folder);
            for (int i = 0; i < Reports; ++i)
                testsupport::writeFile(folder + QStringLiteral("R%1-%2.TXT").arg(rounds).arg(i),
                                       QStringLiteral("report %1 of round %2\n").arg(i).arg(rounds).toUtf8());
            arrived << folder;
        }
        for (int i = 0; i < Reports; ++i)
            expected << QStringLiteral("R%1-%2.TXT").arg(rounds).arg(i);
        QStringList messages;
        overlapped += fileTogether(QStringLiteral("reports"), reports, arrived, &messages) ? 1 : 0;
        EXPECT_EQ(messages, QStringList());
        // The folder is listed in name order, where R1-10.TXT comes before R1-2.TXT, while
        // expected was filled in number order.
        expected.sort();
        // Reports of earlier rounds stay in the folder, so only the names of this round are
        // compared.
        QStringList round = filesIn(reports).filter(QStringLiteral("R%1-").arg(rounds));
        EXPECT_EQ(round, expected);
        filed += int(round.size());
        for (const QString &name : std::as_const(expected))
            EXPECT_TRUE(EdiFilesStore(db).find(name).has_value()) << name.toStdString();
        // "_2" marks a second copy filed beside the first, and the index must not know one.
        EXPECT_FALSE(EdiFilesStore(db).find(QStringLiteral("R%1-0_2.TXT").arg(rounds)).has_value());
    }
    std::cout << overlapped << " of " << rounds << " rounds overlapped; " << filed << " reports filed, each once\n";
    // Without a single overlap the checks above would prove nothing about filing at the same
    // moment, so that counts as a failure.
    EXPECT_GT(overlapped, 0) << "the two downloads never filed at the same moment in " << rounds << " rounds";
}

TEST(FilingAtOnce, The835sOfTwoWorkstationsImportingAtOnceAreListedOnceWithoutAWord)
{
    RemittanceFolders f;
    // The list and its columns are made ready before the workers start, so that they compete only
    // over adding rows.
    RemittanceFiler::openList(f.eobs, f.remittanceFolder());
    EobsStore(f.eobs).createMissing();
    constexpr int Shared = 3;
    constexpr int Own = 3;
    int rounds = 0, overlapped = 0;
    std::size_t listed = 0;
    while (rounds < MostRounds && overlapped < WantedOverlaps) {
        ++rounds;
        SCOPED_TRACE(rounds);
        QStringList arrived;
        std::size_t sets = 0;
        // Each round uses nine envelope numbers, 101 to 109 in the first, so a step of 100 keeps
        // the rounds from sharing any.
        int isa = rounds * 100;
        std::vector<QByteArray> shared;
        for (int i = 0; i < Shared; ++i)
            shared.push_back(fixture835::interchange(QString::number(++isa), {Set{QStringLiteral("0001")}, Set{QStringLiteral("0002")}}));
        // Three files of two sets each, counted once although both workstations receive them. With
        // the six single sets of their own, a round adds 12 rows to the list.
        sets += 2 * Shared;
        for (int w = 0; w < Workstations; ++w) {
            const QString folder = f.dir.path() + QStringLiteral("arrived%1-%2/").arg(rounds).arg(w);
            QDir().mkpath(folder);
            for (int i = 0; i < Shared; ++i)
                testsupport::writeFile(folder + QStringLiteral("S%1-%2.835").arg(rounds).arg(i), shared[std::size_t(i)]);
            for (int i = 0; i < Own; ++i) {
                Set set{QStringLiteral("0001")};
                // Uses the number the envelope is about to get: in the first round the first own
                // file is interchange 104 with trace OWN104. Each own set therefore has a trace
                // number no other set shares.
                set.trace = QStringLiteral("OWN%1").arg(isa + 1);
                testsupport::writeFile(folder + QStringLiteral("W%1-%2-%3.835").arg(rounds).arg(w).arg(i),
                                       fixture835::interchange(QString::number(++isa), {set}));
                ++sets;
            }
            arrived << folder;
        }
        QStringList messages;
        overlapped += fileTogether(QStringLiteral("835"), f.reportsFolder(), arrived, &messages) ? 1 : 0;
        EXPECT_EQ(messages, QStringList());
        listed += sets;
        // The list is not emptied between rounds, so it is compared with the running total.
        EXPECT_EQ(EobsStore(f.eobs).all().size(), listed);
        // Whatever became of a file, whether it was stored or found to be already there, its
        // arrived copy has to be gone.
        for (const QString &folder : std::as_const(arrived))
            EXPECT_EQ(filesIn(folder), QStringList());
        EXPECT_EQ(filesIn(f.remittanceFolder()).filter(QStringLiteral("_2.835")), QStringList());
        // Three shared files and two times three own ones make nine stored files a round. The
        // anchored pattern leaves out those of earlier rounds.
        EXPECT_EQ(filesIn(f.remittanceFolder()).filter(QRegularExpression(QStringLiteral("^[SW]%1-").arg(rounds))).size(),
                  std::size_t(Shared + Workstations * Own));
    }
    std::cout << overlapped << " of " << rounds << " rounds overlapped; " << listed << " sets listed, each once\n";
    EXPECT_GT(overlapped, 0) << "the two imports never listed at the same moment in " << rounds << " rounds";
}
