// The demo practice after years of hand entry: rows deleted, codes gone stale, a negative charge, a
// long name and pasted control characters. Built with the program's loop writers, each claim the
// selection takes up is either in the file, once, or named with its reason in the build messages and
// the verification tables; and one long value never stops the build. Runs on both engines.
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "core/data/TdmQuery.h"
#include "core/data/VerificationTables.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class ClaimsLeftOut : public ::testing::Test {
protected:
    ClaimsLeftOut()
    {
        const QString data = dir.path() + QStringLiteral("DEMO/");
        // On the PostgreSQL run the demo practice is made in the test's database.
        demo::makeDemoPractice({.dataFolder = data, .claims = 0, .server = platform::db::Connection::server()});
        dm.connDatapath.openPractice(data + QStringLiteral("MWDDF.ADD"));
        run.ClearinghouseCode = QStringLiteral("AVAILITY");
        run.submitterId = QStringLiteral("DEMO");
        run.medisoftDataVersion = 28;
        run.dataFolder = data;
        run.workingFolder = dir.path() + QStringLiteral("work/");
        run.ownTableFolder = data + QStringLiteral("Tessaline/");
        QDir().mkpath(run.workingFolder);
        QDir().mkpath(run.ownTableFolder);
        dm.connCorvessa.openFolder(run.ownTableFolder);
        verificationtables::recreate(dm.connCorvessa);
    }

    void execute(const QString &sql) { dm.connDatapath.execute(sql); }

    // Builds every claim of the receiver; the file as written, also when the build failed.
    QString build(const QString &receiver, const QString &claimType, const QString &sequence)
    {
        run.ReceiverCode = receiver;
        ClaimFileBuilder builder(dm, run, clock, QStringLiteral("4.0.0.0"), BuildSettings(), &makeLoopWriters);
        NoBuildProgress progress;
        result = builder.BuildAnsiFile({QStringList(ClaimFilters::Count, QString()), run.ClearinghouseCode, claimType,
                                        sequence, false},
                                       ClaimOptions::defaults(), progress);
        return result.outputText.mid(result.errors.size());
    }

    // The chart numbers of a verification table's claims, in claim order.
    QStringList chartsIn(const char *table)
    {
        platform::db::Query q(dm.connCorvessa,
                              QStringLiteral(R"(SELECT "CHART" FROM "%1" ORDER BY "CLAIM")").arg(QLatin1String(table)));
        q.exec();
        QStringList charts;
        while (q.next())
            charts << q.text(QStringLiteral("CHART"));
        return charts;
    }

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2011, 10, 31), QTime(10, 0))};
    TdmQuery dm{clock};
    RunValues run;
    ClaimFileBuilder::Result result;
};

TEST_F(ClaimsLeftOut, EachClaimIsWrittenOrNamedWithItsReason)
{
    const struct {
        const char *chart;
        const char *change;
        const char *reason;   // nullptr: the claim is written
    } cases[] = {
        {"ACCIDNT1", R"(DELETE FROM "MWPAT" WHERE "Chart Number" = 'ACCIDNT1')", "its patient row is missing"},
        {"EPSDT001", R"(DELETE FROM "MWCAS" WHERE "Chart Number" = 'EPSDT001')", "its case row \\(case \\d+\\) is missing"},
        {"CHILD001", R"(UPDATE "MWCAS" SET "Insured #1" = 'GONE0000' WHERE "Chart Number" = 'CHILD001')",
         "the patient row of its insured \\(chart GONE0000\\) is missing"},
        {"WORKCMP1",
         R"(UPDATE "MWINS" SET "PrimaryClaimsPayerID" = NULL WHERE "Code" IN
            (SELECT "Insurance Carrier 1" FROM "MWCLA" WHERE "Chart Number" = 'WORKCMP1'))",
         "its insurance carrier \\w+ has no payer ID"},
        {"SPINAL01", R"(UPDATE "MWCLA" SET "Provider" = 'OLD9' WHERE "Chart Number" = 'SPINAL01')",
         "its provider row \\(OLD9\\) is missing"},
        {"NOTES001",
         R"(UPDATE "MWTRN" SET "Amount" = -25 WHERE "Entry Number" IN
            (SELECT MIN("Entry Number") FROM "MWTRN" WHERE "Chart Number" = 'NOTES001'))",
         "its charge for \\w+ of \\d\\d/\\d\\d/\\d{4} is -25\\.00, and a claim line cannot carry a negative charge"},
        // A name longer than the verification table held once, a policy number too, and pasted
        // control characters: the claim is written, in printable ASCII.
        {"LINENOTE",
         "UPDATE \"MWPAT\" SET \"Last Name\" = 'ABERCROMBIE-FITZWILLIAM-MONTGOMERY\x01\x0B\x1B\x7FSMYTHE', "
         "\"First Name\" = 'ANNE\tMARIE' WHERE \"Chart Number\" = 'LINENOTE'",
         nullptr},
        {"MEDIGAP1", R"(UPDATE "MWCAS" SET "Policy Number #1" = '350127734A-0001-0002-0003' WHERE "Chart Number" = 'MEDIGAP1')",
         nullptr},
    };
    for (const auto &c : cases)
        execute(QString::fromLatin1(c.change));

    const QString file = build(QStringLiteral("DEMO01"), QStringLiteral("P"), QStringLiteral("P"));
    ASSERT_TRUE(file.startsWith(QLatin1String("ISA*"))) << result.outputText.toStdString();
    QStringList notSent;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chart);
        const QString chart = QString::fromLatin1(c.chart);
        const int written = int(file.count(QStringLiteral("CLM*") + chart + QLatin1Char('-')));
        if (!c.reason) {
            EXPECT_EQ(written, 1);
            continue;
        }
        notSent << chart;
        EXPECT_EQ(written, 0);
        const QRegularExpression message(QStringLiteral("^Claim \\d+ \\(chart %1\\) was not sent: %2\\.$")
                                             .arg(chart, QLatin1String(c.reason)),
                                         QRegularExpression::MultilineOption);
        EXPECT_TRUE(result.errors.contains(message)) << result.errors.toStdString();
    }
    notSent.sort();
    QStringList listed = chartsIn("CVVerifyNotSent");
    listed.sort();
    EXPECT_EQ(listed, notSent);
    EXPECT_FALSE(chartsIn("CVVerify").contains(QStringLiteral("ACCIDNT1")));

    // Every byte of the file is printable ASCII.
    const QByteArray bytes = file.toLatin1();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 0x20 && b < 0x7f; }));
    EXPECT_TRUE(file.contains(QStringLiteral("*ABERCROMBIE-FITZWILLIAM-MONTGOMERYS*ANNE MARIE*"))) << file.toStdString();
}

// Two remittance rows of one claim (a remittance read twice) do not bill the claim twice.
TEST_F(ClaimsLeftOut, ASecondaryClaimIsWrittenOnce)
{
    execute(QStringLiteral(R"(INSERT INTO "MWERC" SELECT * FROM "MWERC" WHERE "Chart Number" = 'SECOND01')"));
    build(QStringLiteral("DEMO01"), QStringLiteral("P"), QStringLiteral("S"));
    EXPECT_FALSE(result.failed) << result.errors.toStdString();
    QFile built(result.fileName);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(built.readAll().count("CLM*SECOND01-"), 1);
    EXPECT_EQ(chartsIn("CVVerify").count(QStringLiteral("SECOND01")), 1);
}

}  // namespace
