#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace platform::db;
using platform::Money;

namespace {

void makeClaims(Connection &c)
{
    c.execute(R"(CREATE TABLE "MWCLA" ("Claim Number" INTEGER PRIMARY KEY, "Chart Number" VARCHAR(8),
                 "Insured #1" VARCHAR(8), "Date/Time" DATE, "Amount" NUMERIC(19,4), "Comment" TEXT))");
}

}  // namespace

TEST(Database, FolderConnectionCreatesFindsAndDropsTables)
{
    testsupport::TempDir dir;
    Connection c;
    c.openFolder(dir.path() + "Tessaline/");
    EXPECT_FALSE(c.tableExists("CVVerify"));
    c.execute(R"(CREATE TABLE "CVVerify" ("ID" INTEGER))");
    EXPECT_TRUE(c.tableExists("cvverify"));
    c.close();

    Connection again;
    again.openFolder(dir.path() + "Tessaline/");
    EXPECT_TRUE(again.tableExists("CVVERIFY"));
    again.dropTable("CvVerify");
    EXPECT_FALSE(again.tableExists("CVVerify"));
    again.dropTable("CVVerify");   // dropping a missing table is no error
}

TEST(Database, MissingFileIsAnErrorNotANewDatabase)
{
    testsupport::TempDir dir;
    Connection c;
    EXPECT_THROW(c.openFile(dir.file("MWDDF.ADD")), Error);
    EXPECT_FALSE(QFile::exists(dir.file("MWDDF.ADD")));
}

TEST(Database, ParametersSelectByLiteralTextAndColumnsIgnoreCase)
{
    testsupport::TempDir dir;
    Connection c;
    c.openFile(dir.file("p.db"), true);
    makeClaims(c);
    const QString nasty = "O'Brien\"; DROP TABLE \"MWCLA\"; --";
    Query ins(c, R"(INSERT INTO "MWCLA" ("Claim Number", "Chart Number", "Insured #1", "Date/Time", "Amount", "Comment")
                    VALUES (:num, :chart, :ins, :dt, :amt, :cmt))");
    ins.bind("num", 1).bind("chart", "AAA01").bind("ins", "AAA01").bind("dt", QDate(2026, 3, 4))
        .bind("amt", *Money::parse("125.10")).bind("cmt", nasty).exec();
    ins.bind("num", 2).bind("chart", "BBB02").bind("ins", "BBB02").bindNull("dt").bind("amt", Money()).bind("cmt", "x").exec();

    Query sel(c, R"(SELECT * FROM "mwcla" WHERE "Comment" = :c AND "Chart Number" = :c2 OR "Comment" = :c)");
    sel.bind("c", nasty).bind("c2", "AAA01").exec();
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.integer("claim number"), 1);
    EXPECT_EQ(sel.text("CHART NUMBER"), "AAA01");
    EXPECT_EQ(sel.text("insured #1"), "AAA01");
    EXPECT_EQ(sel.date("date/time"), QDate(2026, 3, 4));
    EXPECT_EQ(sel.money("Amount").format(2), "125.10");
    EXPECT_EQ(sel.text("Comment"), nasty);
    EXPECT_FALSE(sel.next());
    EXPECT_TRUE(c.tableExists("MWCLA"));
    EXPECT_TRUE(c.columnExists("mwcla", "DATE/TIME"));
    EXPECT_THROW(sel.value("No Such Column"), Error);
}

TEST(Database, FailedTransactionLeavesNoRow)
{
    testsupport::TempDir dir;
    Connection c;
    c.openFile(dir.file("p.db"), true);
    makeClaims(c);
    try {
        Transaction t(c);
        Query(c, R"(INSERT INTO "MWCLA" ("Claim Number") VALUES (:n))").bind("n", 7).exec();
        Query(c, R"(INSERT INTO "MWCLA" ("Claim Number") VALUES (:n))").bind("n", 7).exec();   // duplicate key
        t.commit();
        FAIL() << "the duplicate key was accepted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.code().toStdString();
    }
    Query count(c, R"(SELECT COUNT(*) AS "N" FROM "MWCLA")");
    count.exec();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer("N"), 0);

    {
        Transaction t(c);
        Query(c, R"(INSERT INTO "MWCLA" ("Claim Number") VALUES (:n))").bind("n", 8).exec();
        t.commit();
    }
    count.exec();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer("N"), 1);
}

TEST(Database, SchemaStepsRunOnceEachAndAFailedStepLeavesItsVersion)
{
    testsupport::TempDir dir;
    Connection c;
    c.openFolder(dir.path());
    int runs = 0;
    TableSchema schema{QStringLiteral("T"),
                       {[&](Connection &db) { ++runs; db.execute(R"(CREATE TABLE "T" ("A" INTEGER))"); }}};
    upgrade(c, schema);
    upgrade(c, schema);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(storedVersion(c, "T"), 1);

    // The second step adds a column and then fails: neither the column nor the version stays.
    schema.steps.push_back([](Connection &db) {
        db.execute(R"(ALTER TABLE "T" ADD COLUMN "B" INTEGER)");
        db.execute(R"(INSERT INTO "Missing" VALUES (1))");
    });
    EXPECT_THROW(upgrade(c, schema), Error);
    EXPECT_EQ(storedVersion(c, "T"), 1);
    EXPECT_FALSE(c.columnExists("T", "B"));

    schema.steps.back() = [](Connection &db) { db.execute(R"(ALTER TABLE "T" ADD COLUMN "B" INTEGER)"); };
    upgrade(c, schema);
    EXPECT_EQ(storedVersion(c, "T"), 2);
    EXPECT_TRUE(c.columnExists("T", "B"));

    // Dropped tables lose their version, so the next upgrade makes them anew.
    dropTables(c, schema, {QStringLiteral("T")});
    EXPECT_EQ(storedVersion(c, "T"), 0);
    upgrade(c, schema);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(c.columnExists("T", "B"));
}
