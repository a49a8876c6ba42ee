// Tables made at first use, by several workstations at once: each a process of its own opening a new
// reports folder, own table folder and product folder at the same moment, round after round until
// their work overlaps (more than one found the reports index missing). Every one ends with the tables
// made once and no database error; on the PostgreSQL run the folders are schemas of the test's server.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkersTogether.h"

#include <gtest/gtest.h>

namespace {

using testsupport::WorkerSaid;

TEST(FirstUseTables, WorkstationsOpeningNewFoldersAtOnceMakeTheTablesOnceWithoutAnError)
{
    constexpr int Workers = 3, MaxRounds = 30, Overlaps = 5;
    testsupport::TempDir dir;
    int rounds = 0, overlapped = 0;
    while (rounds < MaxRounds && overlapped < Overlaps) {
        ++rounds;
        const QString folder = dir.path() + QStringLiteral("round%1/").arg(rounds);
        const std::vector<WorkerSaid> said = testsupport::runTogether(
            QStringLiteral("first_use_tables_worker"),
            std::vector<QStringList>(Workers, QStringList{folder, testsupport::binDir() + QLatin1Char('/')}), 120000);
        int saw = 0;
        for (const WorkerSaid &s : said) {
            EXPECT_EQ(s.exitCode, 0) << "round " << rounds << ": " << s.output.toStdString();
            saw += int(s.output == QLatin1String("new"));
        }
        overlapped += int(saw > 1);
        // The tables are there once, each with its version.
        platform::db::Connection reports;
        reports.openFolder(folder + QStringLiteral("reports/"));
        platform::db::Query versions(reports, QStringLiteral(R"(SELECT COUNT(*) FROM "SchemaVersions")"));
        versions.exec();
        ASSERT_TRUE(versions.next());
        EXPECT_EQ(versions.value(0).toInt(), 1);
        if (HasFailure())
            break;
    }
    std::printf("first-use tables: %d rounds, %d overlapped\n", rounds, overlapped);
    EXPECT_GT(overlapped, 0) << "the workers never overlapped in " << rounds << " rounds";
}

}  // namespace
