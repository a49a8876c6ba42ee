// The statements of the rejection posting and the reports list on both database engines: an SQLite
// file, and a fresh database of a local PostgreSQL server.

#include "reports/browse/ReportsListStore.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/rejections/RejectionPoster.h"
#include "reports/rejections/RejectionsStore.h"

#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::db::Connection;
using platform::db::Query;

namespace {

// Runs each test once per engine, on a practice database holding claims 12 and 13 and a reports
// folder with an empty index.
class PostingOn : public testing::TestWithParam<Connection::Engine> {
protected:
    void SetUp() override
    {
        // The server has to be up before openPractice is reached. GTEST_SKIP returns from SetUp,
        // so without a server nothing below runs and the test body is skipped too, not failed.
        if (GetParam() == Connection::Engine::Postgres) {
            server_ = std::make_unique<testsupport::PostgresPractice>();
            if (!server_->ok())
                GTEST_SKIP();
        }
        if (GetParam() == Connection::Engine::Sqlite)
            practice.openFile(dir.file("MWDDF.ADD"), true);
        else
            practice.openPractice(dir.file("MWDDF.ADD"));
        practice.execute(R"(CREATE TABLE "MWCLA" ("Claim Number" INTEGER PRIMARY KEY, "Chart Number" VARCHAR(8),
                            "Claim Status 1" VARCHAR(1), "Comment" TEXT))");
        // Claim 12 starts in status 2 and claim 13 in status 6, so a single plan meets one claim
        // whose status may change and one whose status must stay.
        for (const auto &[claim, status] : {std::pair{12, "2"}, std::pair{13, "6"}}) {
            Query(practice, R"(INSERT INTO "MWCLA" ("Claim Number", "Chart Number", "Claim Status 1", "Comment")
                               VALUES (:c, :ch, :s, :m))")
                .bind(":c", claim)
                .bind(":ch", QStringLiteral("CHART0%1").arg(claim))
                .bind(":s", QLatin1String(status))
                .bind(":m", QStringLiteral("old"))
                .exec();
        }
        // Opened the same way for both parameters; only the practice connection is chosen by
        // engine.
        reports.openFolder(dir.path() + "REPORTS/");
        EdiFilesStore(reports).ensureTable();
    }

    // Only the two selected columns can be asked for. A claim that is not there gives a null
    // string, which also compares equal to an empty one.
    QString value(int claim, const char *column)
    {
        Query q(practice, R"(SELECT "Claim Status 1", "Comment" FROM "MWCLA" WHERE "Claim Number" = :c)");
        q.bind(":c", claim).exec();
        return q.next() ? q.text(QLatin1String(column)) : QString();
    }

    // Members are destroyed in reverse order, so both connections go before the server and the
    // folder they depend on. Keep the connections last.
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::PostgresPractice> server_;
    Connection practice;
    Connection reports;
};

INSTANTIATE_TEST_SUITE_P(Engines, PostingOn,
                         testing::Values(Connection::Engine::Sqlite, Connection::Engine::Postgres),
                         [](const auto &info) { return info.param == Connection::Engine::Sqlite ? "SQLite" : "PostgreSQL"; });

}  // namespace

// The Result numbers are statuses changed, comments changed and claims skipped. The first run
// moves claim 12 from 2 to 3, writes both comments and skips the status of claim 13, which is 6.
// The second run finds both comments already there and changes nothing, but still counts claim 13
// as skipped.
TEST_P(PostingOn, PostsOnceAndOnlyOnSentClaims)
{
    rejections::RejectionPlan plan;
    plan.postings = {{12, "CHART012", "3", "file: A.IBR\r\n\n", "file: A.IBR"},
                     {13, {}, "3", "file: A.IBR\r\n\n", "file: A.IBR"}};
    EXPECT_EQ(RejectionPoster(practice).apply(plan), (RejectionPoster::Result{1, 2, 1}));
    EXPECT_EQ(RejectionPoster(practice).apply(plan), (RejectionPoster::Result{0, 0, 1}));
    EXPECT_EQ(value(12, "Claim Status 1"), "3");
    EXPECT_EQ(value(13, "Claim Status 1"), "6");
    EXPECT_EQ(value(12, "Comment"), "file: A.IBR\r\n\nold");
}

TEST_P(PostingOn, ReportsListAndScratchTable)
{
    EdiFilesStore index(reports);
    const struct {
        const char *name, *ext;
        int type;
        bool processed;
    } rows[] = {{"A.IBR", "IBR", 10, false}, {"B.997", "997", 10, true}, {"C.837", "837", 5, true},
                {"D.RSP", "RSP", 10, false}, {"E.XML", "XML", 10, false}};
    // Dates run from 1 December for A.IBR to 5 December for E.XML, so the expected orders can tell
    // oldest first from newest first.
    int day = 1;
    for (const auto &r : rows) {
        EdiFilesStore::Row row;
        row.fileName = QLatin1String(r.name);
        row.ext = QLatin1String(r.ext);
        row.type = r.type;
        row.date = QDate(2026, 12, day++);
        row.processed = r.processed;
        index.replace(row);
    }
    ReportsListStore list(reports);
    const auto names = [](const QList<ReportsListStore::Row> &found) {
        QStringList out;
        for (const auto &row : found)
            out.append(row.fileName);
        return out;
    };
    // C.837 is missing because it has Type 5; the others have Type 10 and come oldest first.
    EXPECT_EQ(names(list.list(ReportsListStore::Filter::Reports)), QStringList({"A.IBR", "B.997", "D.RSP", "E.XML"}));
    // E.XML is unprocessed and unprinted as well, yet neither of these two lists may show it.
    EXPECT_EQ(names(list.unprocessed()), QStringList({"A.IBR", "D.RSP"}));
    EXPECT_EQ(names(list.unprinted()), QStringList({"A.IBR", "B.997", "D.RSP"}));
    // The feed runs newest first, 3, 2 and 1 December, and takes the Type 5 claim file too, but
    // not the RSP or the XML.
    EXPECT_EQ(names(list.trackerFeed("AVAILITY")), QStringList({"C.837", "B.997", "A.IBR"}));
    list.setPrinted("A.IBR", true);
    list.markAllProcessed();
    // Marking everything processed must leave the printed flags alone: only A.IBR, printed by
    // name, drops out.
    EXPECT_EQ(names(list.unprinted()), QStringList({"B.997", "D.RSP"}));
    EXPECT_TRUE(list.unprocessed().isEmpty());
    // The lower-case name must still remove the row stored as E.XML.
    list.remove("e.xml");
    EXPECT_FALSE(index.find("E.XML").has_value());

    RejectionsStore scratch(reports);
    // empty() clears the table, it does not ask whether it is empty. Clearing first keeps the
    // check independent of earlier rows.
    scratch.empty();
    scratch.add({"12", "M\r\n", true, "MR1"});
    EXPECT_TRUE(scratch.contains("12"));
    scratch.empty();
    EXPECT_TRUE(scratch.rows().isEmpty());
}
