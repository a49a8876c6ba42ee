// Two workstations marking different claims billed at the same moment against one practice: every
// claim is marked once, no run's batch number is another's, no billing note is lost and no entry
// number is handed out twice. On the PostgreSQL run the practice is on the server.
#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

using platform::db::Connection;
using platform::db::Query;

namespace {

constexpr int PerRun = 4;
constexpr int Runs = 12;
constexpr int Workers = 2;

QList<int> column(Connection &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    QList<int> out;
    while (q.next())
        out << q.integer(QStringLiteral("v"));
    return out;
}

}  // namespace

TEST(ConcurrentBilling, TwoWorkstationsMarkingAtOnceLoseNothingAndShareNoBatchNumber)
{
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice(dir.path());
    practice.setDataVersion(28);
    practice.db.execute(QStringLiteral(R"(UPDATE "MWOPT" SET "Create Billing Notes" = TRUE, "Billing Note Code" = 'BILL')"));
    practice.insert("MWPRO", {{"Code 1", "BILL"}, {"Type", "H"}, {"Description", "BILLING NOTE"}});
    practice.addReceiver(QStringLiteral("EDI01"), QStringLiteral("GATEWAYEDI"));
    const int claims = Workers * Runs * PerRun;
    for (int claim = 1; claim <= claims; ++claim)
        practice.insert("MWCLA", {{"Claim Number", claim}, {"Chart Number", QStringLiteral("CHART%1").arg(claim)},
                                  {"Case Number", claim}, {"Provider", "DR1"}, {"Claim Status 1", "1"}});

    const platform::db::ServerAddress server = Connection::server();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < Workers; ++w) {
        QStringList args{practice.dataFolder, dir.path() + QStringLiteral("own%1/").arg(w),
                         QString::number(1 + w * Runs * PerRun), QString::number(PerRun), QString::number(Runs)};
        if (server.isSet())
            args << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(testsupport::binDir() + QStringLiteral("/mark_billed_worker"), args);
        ASSERT_TRUE(p->waitForStarted(10000));
        if (server.isSet()) {
            // The password goes through a pipe, never on the command line.
            p->write(testsupport::LocalPostgres::instance()->password().toUtf8() + '\n');
        }
        p->closeWriteChannel();
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    // Every claim marked once, in some run.
    EXPECT_EQ(column(practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWCLA" WHERE "Primary Submission Count" = 1 AND "Claim Status 1" = '2')")),
              QList<int>{claims});
    // One batch number per run, each run's own: the claims of a run share it, no two runs do.
    const QList<int> batches = column(practice.db, QStringLiteral(R"(SELECT DISTINCT "Batch Number 1" AS "v" FROM "MWCLA" ORDER BY 1)"));
    QList<int> expected;
    for (int b = 1; b <= Workers * Runs; ++b)
        expected << b;
    EXPECT_EQ(batches, expected);
    for (int run = 0; run < Workers * Runs; ++run) {
        Query q(practice.db, QStringLiteral(R"(SELECT COUNT(DISTINCT "Batch Number 1") AS "v" FROM "MWCLA" WHERE "Claim Number" BETWEEN :a AND :b)"));
        q.bind(QStringLiteral(":a"), 1 + run * PerRun).bind(QStringLiteral(":b"), (run + 1) * PerRun).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(QStringLiteral("v")), 1) << "run " << run;
    }
    // One note per claim, each with an entry number of its own.
    EXPECT_EQ(column(practice.db, QStringLiteral(R"(SELECT COUNT(DISTINCT "Entry Number") AS "v" FROM "MWTRN" WHERE "Procedure Code" = 'BILL')")),
              QList<int>{claims});
    EXPECT_EQ(column(practice.db, QStringLiteral(R"(SELECT COUNT(DISTINCT "Claim Number") AS "v" FROM "MWTRN" WHERE "Procedure Code" = 'BILL')")),
              QList<int>{claims});
}
