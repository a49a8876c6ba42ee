/*
 * Checks the claim verification tables against a real database in a temporary folder. The fixture
 * makes the tables anew before each test; rows go in through VerifyTables and are read back
 * through its queries or by plain SQL on the same connection. Keeping claim rows back is tested by
 * running one sequence of writes both ways and comparing the resulting tables. The index check
 * reads the database's own catalogue, so it runs on SQLite only.
 */
#include "core/data/VerificationTables.h"
#include "core/data/VerifyTables.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

using platform::db::Connection;
using platform::db::Query;

namespace {

class VerificationTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
            own.openFolder(dir.path());
            verificationtables::recreate(own);
        }

        // The table name is pasted in as a quoted identifier, since SQL cannot bind one; callers
        // pass literals.
        int count(const char *table)
    {
            Query q(own, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
            q.exec().next();
            return q.value(0).toInt();
        }

        // Rows differ only in the claim number, so a read for R1, INS01 and PRV1 matches every row
        // added here.
        void addClaim(VerifyTables &verify, int claim)
    {
            verify.AddCVVerify({"R1", "0001", QString::number(claim), "11", "Y", "Y", "CHART001", "DOE, JANE", "W123",
                                "GRP", "A", "INS01", "PRV1"});
        }

        // Declared before the connections: members are destroyed in reverse order, so both
        // connections go before the folder does.
        testsupport::TempDir dir;
        Connection own;
        // Handed to VerifyTables but never opened in these tests.
        Connection practice;
    };

    TEST_F(VerificationTablesTest, HoldWhatTheDataModuleWritesAndStartEmptyAfterRecreation)
    {
        VerifyTables verify(own, practice);
        // A receiver's name as long as the practice's column may be (the demo's second office has 38 characters).
        verify.AddCVVerifyRec({"R1", QString(60, QLatin1Char('N')), "Production", "401234567"});
        verify.AddCVverifyBat({"R1", "0001", "75012345678", "INS01", "Acme Health", "12345", "Medicare", "PRV1",
                               "JOHN SMITH", "", "", "Y", "1234567893", "", true});
        addClaim(verify, 17);
        addClaim(verify, 18);

        // The updates return the number of rows changed: 1 for claims 17 and 18, which were just
        // added, and 0 for 99, which was not.
        EXPECT_EQ(verify.updtMedigap(17), 1);
        EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Referring, "1234567893", 18), 1);
        EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Facility, "9876543213", 99), 0);

    {
        Query claims = verify.tblCVVerify("R1", "INS01", "PRV1");
        ASSERT_TRUE(claims.next());
        EXPECT_EQ(claims.integer("CLAIM"), 17);
        EXPECT_TRUE(claims.flag("MEDIGAP"));
        // QString compares null and empty as equal, so this accepts either.
        EXPECT_EQ(claims.text("REFNPI"), QString());
        ASSERT_TRUE(claims.next());
        EXPECT_EQ(claims.integer("CLAIM"), 18);
        EXPECT_FALSE(claims.flag("MEDIGAP"));
        EXPECT_EQ(claims.text("REFNPI"), QStringLiteral("1234567893"));
        EXPECT_EQ(claims.text("PATAB"), QStringLiteral("Y"));

        // The billed-status marking reads the columns as the create script spells them.
        Query status = verify.qryCVVerifyStatus();
        const QSqlRecord fields = status.record();
        QStringList names;
        for (int i = 0; i < fields.count(); ++i)
            names << fields.fieldName(i);
        EXPECT_EQ(names, (QStringList{"CLAIM", "MEDIGAP", "CHART", "INSURANCE"}));

        Query batch = verify.tblCVVerifyBat("R1");
        ASSERT_TRUE(batch.next());
        EXPECT_TRUE(batch.flag("MISSINGTAX"));
        EXPECT_EQ(batch.text("FILEID"), QStringLiteral("75012345678"));
    }  // open statements would lock the tables against the drop

    verificationtables::recreate(own);
    EXPECT_EQ(count("CVVerifyRec"), 0);
    EXPECT_EQ(count("CVVerifyBat"), 0);
    EXPECT_EQ(count("CVVerify"), 0);
}

// Claim rows kept back reach the table as they would have one by one: with the updates made while
// they were kept, past the point where kept rows are written on their own, and after a read.
TEST_F(VerificationTablesTest, ClaimRowsKeptBackAreWrittenAsOneByOne)
{
    // Rebuilds the tables first, so the second run cannot see the first run's rows.
    const auto write = [this](bool hold) {
        verificationtables::recreate(own);
        VerifyTables verify(own, practice);
        if (hold)
            verify.holdClaimRows();
        for (int claim = 1; claim <= 300; ++claim) {
            addClaim(verify, claim);
            // The three steps overlap on some claims: 35 gets both the Medigap mark and a
            // referring NPI. None gets all three, as 7 × 5 × 11 = 385 is past 300.
            if (claim % 7 == 0) {
                EXPECT_EQ(verify.updtMedigap(claim), 1);
            }
            if (claim % 5 == 0) {
                EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Referring, QString::number(claim), claim), 1);
            }
            if (claim % 11 == 0) {
                EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Facility, QString(), claim), 1);
            }
            if (claim == 150)
                verify.tblCVVerify("R1", "INS01", "PRV1");
        }
        // Claim 1 was added before the read at 150, far from the latest rows, and must still be
        // found; 999 never existed.
        EXPECT_EQ(verify.updtMedigap(1), 1);
        EXPECT_EQ(verify.updtMedigap(999), 0);
        // Must come before the SELECT below, which goes straight to the connection and not through
        // `verify`.
        if (hold)
            verify.writeHeldClaimRows();
        QStringList rows;
        Query q(own, QStringLiteral(R"(SELECT * FROM "CVVerify" ORDER BY "CLAIM")"));
        q.exec();
        while (q.next()) {
            QStringList values;
            // Null is spelled out because toString() would turn both null and empty text into the
            // same empty string.
            for (int i = 0; i < q.columnCount(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    };
    const QStringList oneByOne = write(false);
    // Without this, two runs that wrote nothing would compare as equal.
    ASSERT_EQ(oneByOne.size(), 300);
    EXPECT_EQ(write(true), oneByOne);

    // Rows dropped never reach the table.
    verificationtables::recreate(own);
    VerifyTables verify(own, practice);
    verify.holdClaimRows();
    addClaim(verify, 1);
    verify.dropHeldClaimRows();
    verify.writeHeldClaimRows();
    EXPECT_EQ(count("CVVerify"), 0);
}

TEST_F(VerificationTablesTest, CarryTheirIndexes)
{
    if (own.engine() != platform::db::Connection::Engine::Sqlite)
        GTEST_SKIP() << "reads SQLite's catalogue";
    // The pattern covers all three tables, and the sorted names must match the whole list, so an
    // extra index fails the test as a missing one does.
    Query q(own, QStringLiteral("SELECT \"name\" FROM \"sqlite_master\" WHERE \"type\" = 'index' "
                                "AND \"tbl_name\" LIKE 'CVVerify%' ORDER BY \"name\""));
    q.exec();
    QStringList names;
    while (q.next())
        names << q.text("name");
    EXPECT_EQ(names, (QStringList{"IDXBATCHID", "IDXCLAIM", "IDXNOTSENT", "IDXRECEIVER", "RECEIVER"}));
}

}  // namespace
