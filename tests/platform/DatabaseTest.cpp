#include "platform/db/BulkInsert.h"
#include "platform/db/FileWriteBack.h"
#include "platform/db/KeyedReadsScope.h"
#include "platform/db/OrderedWorker.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"
#include "platform/db/Values.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QStandardPaths>
#include <QSqlQuery>

#include <limits>
#include <time.h>
#include <unistd.h>
#include <string>
#include <utility>

using namespace platform::db;
using platform::Money;

namespace {

void makeClaims(Connection &c)
{
    c.execute(R"(CREATE TABLE "MWCLA" ("Claim Number" INTEGER PRIMARY KEY, "Chart Number" VARCHAR(8),
                 "Insured #1" VARCHAR(8), "Date/Time" DATE, "Amount" NUMERIC(19,4), "Comment" TEXT))");
}

// The same behaviour on both engines: an SQLite file, and a fresh database of a local PostgreSQL
// server (whose folder tables are schemas of that database).
class DatabaseOn : public testing::TestWithParam<Connection::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Connection::Engine::Postgres) {
            server_ = std::make_unique<testsupport::PostgresPractice>();
            if (!server_->ok())
                GTEST_SKIP();
        }
    }

    void openPractice(Connection &c)
    {
        if (GetParam() == Connection::Engine::Sqlite)
            c.openFile(dir.file("p.db"), true);
        else
            c.openPractice(dir.file("MWDDF.ADD"));
        ASSERT_EQ(c.engine(), GetParam());
    }

    testsupport::TempDir dir;

private:
    std::unique_ptr<testsupport::PostgresPractice> server_;
};

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseOn,
                         testing::Values(Connection::Engine::Sqlite, Connection::Engine::Postgres),
                         [](const auto &info) { return info.param == Connection::Engine::Sqlite ? "SQLite" : "PostgreSQL"; });

}  // namespace

TEST_P(DatabaseOn, FolderConnectionCreatesFindsAndDropsTables)
{
    Connection c;
    c.openFolder(dir.path() + "Tessaline/");
    EXPECT_FALSE(c.tableExists("CVVerify"));
    c.execute(R"(CREATE TABLE "CVVerify" ("ID" INTEGER))");
    EXPECT_TRUE(c.tableExists("cvverify"));
    EXPECT_TRUE(c.tableExists("CVVerify"));
    EXPECT_EQ(c.columns("CVVerify"), QStringList{"ID"});
    EXPECT_EQ(c.columns("CVVERIFY"), QStringList{"ID"});
    c.close();

    // Another folder's tables, on a server another schema's, are not this folder's.
    Connection other;
    other.openFolder(dir.path() + "Other/");
    EXPECT_FALSE(other.tableExists("CVVerify"));
    EXPECT_FALSE(other.tableExists("cvverify"));
    EXPECT_TRUE(other.columns("CVVerify").isEmpty());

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

// Starting the disk's writing of a file in a transaction keeps the transaction's lock on it: another
// process (here SQLite's own client) still cannot write until the transaction ends.
TEST(Database, WriteBackDuringATransactionKeepsItsLock)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(client.isEmpty()) << "SQLite's client (sqlite3) is not installed";
    testsupport::TempDir dir;
    Connection c;
    c.openFile(dir.file("p.db"), true);
    makeClaims(c);
    const auto otherWriterGetsIn = [&] {
        QProcess other;
        other.start(client, {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), dir.file("p.db"),
                             QStringLiteral("BEGIN IMMEDIATE; ROLLBACK;")});
        return other.waitForFinished(30000) && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
    };
    {
        Transaction t(c, Transaction::Start::Writing);
        Query(c, R"(INSERT INTO "MWCLA" ("Claim Number") VALUES (:n))").bind("n", 1).exec();
        {
            FileWriteBack writeBack(c);
            writeBack.step();
        }
        EXPECT_FALSE(otherWriterGetsIn());
        t.commit();
    }
    EXPECT_TRUE(otherWriterGetsIn());
}

TEST_P(DatabaseOn, ParametersSelectByLiteralTextAndColumnsIgnoreCase)
{
    Connection c;
    openPractice(c);
    makeClaims(c);
    const QString nasty = "O'Brien\"; DROP TABLE \"MWCLA\"; --";
    Query ins(c, R"(INSERT INTO "MWCLA" ("Claim Number", "Chart Number", "Insured #1", "Date/Time", "Amount", "Comment")
                    VALUES (:num, :chart, :ins, :dt, :amt, :cmt))");
    ins.bind("num", 1).bind("chart", "AAA01").bind("ins", "AAA01").bind("dt", QDate(2026, 3, 4))
        .bind("amt", *Money::parse("125.10")).bind("cmt", nasty).exec();
    ins.bind("num", 2).bind("chart", "BBB02").bind("ins", "BBB02").bindNull("dt").bind("amt", Money()).bind("cmt", "x").exec();

    Query sel(c, R"(SELECT * FROM "MWCLA" WHERE "Comment" = :c AND "Chart Number" = :c2 OR "Comment" = :c)");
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

    // Text beyond ASCII and null values come back as they went in; a change counts its rows.
    const QString accented = QString::fromUtf8("Müller – Ω café");
    Query upd(c, R"(UPDATE "MWCLA" SET "Comment" = :cmt, "Insured #1" = :ins WHERE "Claim Number" >= :from)");
    upd.bind("cmt", accented).bindNull("ins").bind("from", 1).exec();
    EXPECT_EQ(upd.rowsAffected(), 2);
    Query second(c, R"(SELECT "Comment", "Insured #1", "Date/Time", "Amount" FROM "MWCLA" WHERE "Claim Number" = :n)");
    second.bind("n", 2).exec();
    ASSERT_TRUE(second.next());
    EXPECT_EQ(second.text("Comment"), accented);
    EXPECT_TRUE(second.isNull("Insured #1"));
    EXPECT_EQ(second.text("Insured #1"), "");
    EXPECT_TRUE(second.date("Date/Time").isNull());
    EXPECT_EQ(second.money("Amount").format(2), "0.00");
}

TEST_P(DatabaseOn, AQueryOutlivingItsConnectionFailsCleanly)
{
    Connection c;
    openPractice(c);
    makeClaims(c);
    Query(c, R"(INSERT INTO "MWCLA" ("Claim Number") VALUES (1), (2))").exec();
    Query reading(c, R"(SELECT "Claim Number" FROM "MWCLA" ORDER BY "Claim Number")");
    reading.exec();
    ASSERT_TRUE(reading.next());
    // The connection closes under a query that is half-way through its rows, and opens again.
    c.close();
    EXPECT_THROW(reading.exec(), Error);
    openPractice(c);
    Query again(c, R"(SELECT "Claim Number" FROM "MWCLA" ORDER BY "Claim Number")");
    again.exec();
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.integer("Claim Number"), 1);
}

TEST_P(DatabaseOn, KeyedReadsScopeTunesTheConnectionAndSetsItBack)
{
    Connection c;
    openPractice(c);
    const auto setting = [&c](const char *sql) {
        Query q(c, QString::fromLatin1(sql));
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    };
    if (GetParam() == Connection::Engine::Sqlite) {
        makeClaims(c);
        const QString before = setting("PRAGMA cache_size");
        const QString mappedBefore = setting("PRAGMA mmap_size");
        {
            const KeyedReadsScope scope(c, 8192);
            EXPECT_EQ(setting("PRAGMA cache_size"), "-8192");
            // The file is read through, never mapped: see the test of a file cut short below.
            EXPECT_EQ(setting("PRAGMA mmap_size"), mappedBefore);
            Query insert(c, R"(INSERT INTO "MWCLA" ("Claim Number", "Comment") VALUES (:n, :c))");
            for (int n = 1; n <= 300; ++n)
                insert.bind("n", n).bind("c", QString(500, QChar(u'a' + n % 26))).exec();
            EXPECT_EQ(setting(R"(SELECT COUNT(*) FROM "MWCLA" WHERE length("Comment") = 500)"), "300");
            EXPECT_EQ(setting(R"(SELECT "Comment" FROM "MWCLA" WHERE "Claim Number" = 27)"), QString(500, u'b'));
        }
        EXPECT_EQ(setting("PRAGMA cache_size"), before);
        EXPECT_EQ(setting("PRAGMA mmap_size"), mappedBefore);
        return;
    }
    // An index page costs at most 1.1 sequential pages inside the scope, never more than before.
    const struct {
        const char *before, *inside;
    } cases[] = {{"4", "1.1"}, {"0.5", "0.5"}};
    for (const auto &k : cases) {
        c.execute(QStringLiteral("SET random_page_cost = ") + QLatin1String(k.before));
        c.execute(QStringLiteral("SET max_parallel_workers_per_gather = 3"));
        {
            const KeyedReadsScope scope(c, 8192);
            EXPECT_EQ(setting("SHOW random_page_cost"), k.inside);
            EXPECT_EQ(setting("SHOW max_parallel_workers_per_gather"), "0");
        }
        EXPECT_EQ(setting("SHOW random_page_cost"), k.before);
        EXPECT_EQ(setting("SHOW max_parallel_workers_per_gather"), "3");
    }
}

// Another program rewriting the practice file in place (a restore, a sync tool) while a build reads it
// gives the build an error to report, never a signal that ends the program.
TEST(Database, AFileCutShortUnderAKeyedReadEndsInAnErrorNotASignal)
{
    testsupport::TempDir dir;
    const QString path = dir.file("p.db");
    Connection c;
    c.openFile(path, true);
    makeClaims(c);
    c.execute("BEGIN");
    Query insert(c, R"(INSERT INTO "MWCLA" ("Claim Number", "Comment") VALUES (:n, :c))");
    for (int n = 1; n <= 4000; ++n)
        insert.bind("n", n).bind("c", QString(900, QChar(u'a' + n % 26))).exec();
    c.execute("COMMIT");

    const KeyedReadsScope scope(c, 64);
    Query reading(c, R"(SELECT "Comment" FROM "MWCLA" ORDER BY "Claim Number")");
    reading.exec();
    ASSERT_TRUE(reading.next());
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 8192), 0);
    EXPECT_THROW(
        {
            while (reading.next())
                ;
        },
        Error);
}

// A local date-time (the "Date Modified" posting writes) reads back as the clock time it was written
// at, whatever the machine's time zone; a server session keeps its own zone (UTC) throughout.
TEST_P(DatabaseOn, ADateTimeReadsBackAsWrittenInAnyTimeZone)
{
    const QByteArray zoneBefore = qgetenv("TZ");
    const auto restoreZone = qScopeGuard([&zoneBefore] {
        if (zoneBefore.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zoneBefore);
        ::tzset();
    });
    Connection c;
    openPractice(c);
    c.execute(R"(CREATE TABLE "STAMPS" ("ID" INTEGER, "Date Modified" TIMESTAMP, "Day" DATE))");
    const char *zones[] = {"America/New_York", "Asia/Kolkata", "Pacific/Auckland"};
    int id = 0;
    for (const char *zone : zones) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        ::tzset();
        // Late in the evening, so a shift by the zone's offset would also change the day.
        const QDateTime written(QDate(2026, 12, 17), QTime(23, 30, 15, 250));
        Query insert(c, R"(INSERT INTO "STAMPS" ("ID", "Date Modified", "Day") VALUES (:id, :at, :day))");
        insert.bind("id", ++id).bind("at", written).bind("day", written).exec();
        Query read(c, R"(SELECT "Date Modified", "Day" FROM "STAMPS" WHERE "ID" = :id)");
        read.bind("id", id).exec();
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.value(0).toDateTime(), written) << read.value(0).toString().toStdString();
        EXPECT_EQ(read.value(1).toDate(), written.date()) << read.value(1).toString().toStdString();
    }
}

TEST_P(DatabaseOn, FailedTransactionLeavesNoRow)
{
    Connection c;
    openPractice(c);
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

TEST_P(DatabaseOn, SchemaStepsRunOnceEachAndAFailedStepLeavesItsVersion)
{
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

// Schemas brought up to date together: a step of the last that fails leaves none of them changed; once
// mended, every step runs once, and a second call runs nothing.
TEST_P(DatabaseOn, SchemasUpgradedTogetherChangeAllOrNothing)
{
    Connection c;
    c.openFolder(dir.path());
    int runs = 0;
    const TableSchema first{QStringLiteral("T"),
                            {[&](Connection &db) { ++runs; db.execute(R"(CREATE TABLE "T" ("A" INTEGER))"); },
                             [&](Connection &db) { ++runs; db.execute(R"(ALTER TABLE "T" ADD COLUMN "B" INTEGER)"); }}};
    TableSchema second{QStringLiteral("U"), {[](Connection &db) { db.execute(R"(INSERT INTO "Missing" VALUES (1))"); }}};
    EXPECT_THROW(upgradeTogether(c, {&first, &second}), Error);
    EXPECT_EQ(storedVersion(c, "T"), 0);
    EXPECT_FALSE(c.tableExists("T"));

    second.steps.back() = [&](Connection &db) { ++runs; db.execute(R"(CREATE TABLE "U" ("A" INTEGER))"); };
    runs = 0;
    upgradeTogether(c, {&first, &second});
    upgradeTogether(c, {&first, &second});
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(storedVersion(c, "T"), 2);
    EXPECT_EQ(storedVersion(c, "U"), 1);
    EXPECT_TRUE(c.columnExists("T", "B"));
    EXPECT_TRUE(c.tableExists("U"));
}

namespace {

const QString SelectByChart = R"(SELECT * FROM "MWCLA" WHERE "Chart Number" = :chart ORDER BY "Claim Number")";
const QString InsertClaim = R"(INSERT INTO "MWCLA" ("Claim Number", "Chart Number", "Comment") VALUES (:num, :chart, :cmt))";

void addClaim(Connection &c, int number, const QString &chart, const QString &comment)
{
    Query(c, InsertClaim).bind("num", number).bind("chart", chart).bind("cmt", comment).exec();
}

QStringList commentsOf(Connection &c, const QString &chart)
{
    QStringList out;
    Query q(c, SelectByChart);
    q.bind("chart", chart).exec();
    while (q.next())
        out << q.text("Comment");
    return out;
}

}  // namespace

TEST_P(DatabaseOn, NestedQueriesWithTheSameTextEachWalkTheirOwnRows)
{
    Connection c;
    openPractice(c);
    makeClaims(c);
    addClaim(c, 1, "A", "a1");
    addClaim(c, 2, "A", "a2");
    addClaim(c, 3, "B", "b1");
    addClaim(c, 4, "B", "b2");
    addClaim(c, 5, "B", "b3");

    QStringList pairs;
    Query outer(c, SelectByChart);
    outer.bind("chart", "A").exec();
    while (outer.next()) {
        Query inner(c, SelectByChart);
        inner.bind("chart", "B").exec();
        while (inner.next())
            pairs << outer.text("Comment") + "/" + inner.text("Comment");
        // A query made after the inner one let its statement go gets rows of its own.
        EXPECT_EQ(commentsOf(c, "B"), QStringList({"b1", "b2", "b3"}));
    }
    EXPECT_EQ(pairs, QStringList({"a1/b1", "a1/b2", "a1/b3", "a2/b1", "a2/b2", "a2/b3"}));

    // A copy of a query shares its statement; the statement is given back only after the last copy.
    Query copy = outer;
    outer = Query(c, SelectByChart);
    copy.bind("chart", "B").exec();
    ASSERT_TRUE(copy.next());
    EXPECT_EQ(commentsOf(c, "A"), QStringList({"a1", "a2"}));
    EXPECT_EQ(copy.text("Comment"), "b1");
}

TEST_P(DatabaseOn, AReusedStatementRunsAfterAnErrorAndNeedsEveryValueAgain)
{
    Connection c;
    openPractice(c);
    makeClaims(c);
    addClaim(c, 1, "A", "first");
    try {
        addClaim(c, 1, "A", "again");
        ADD_FAILURE() << "a second claim 1 was written";
    } catch (const Error &e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    {
        // In a transaction that rolls back, then after it.
        Transaction t(c);
        addClaim(c, 2, "A", "rolled back");
    }
    addClaim(c, 3, "A", "third");
    EXPECT_EQ(commentsOf(c, "A"), QStringList({"first", "third"}));

    // A name used twice in the text is one value.
    const QString twice = R"(SELECT "Comment" FROM "MWCLA" WHERE "Chart Number" = :chart OR "Comment" = :chart)";
    for (const char *chart : {"A", "third"}) {
        Query q(c, twice);
        q.bind("chart", chart).exec();
        ASSERT_TRUE(q.next()) << chart;
    }

    // A value left unbound is an error, never the value of the statement's last run.
    Query partly(c, InsertClaim);
    partly.bind("num", 4).bind("chart", "A");
    EXPECT_THROW(partly.exec(), Error);
    EXPECT_EQ(commentsOf(c, "A"), QStringList({"first", "third"}));
}

TEST_P(DatabaseOn, StatementsFollowTablesDroppedAndMadeAnew)
{
    Connection c;
    openPractice(c);
    makeClaims(c);
    addClaim(c, 1, "A", "before");
    EXPECT_EQ(commentsOf(c, "A"), QStringList({"before"}));

    // The same column names in another order, made by this connection and then by another one.
    const struct {
        bool otherConnection;
        const char *create;
    } cases[] = {
        {false, R"(CREATE TABLE "MWCLA" ("Comment" TEXT, "Chart Number" VARCHAR(8), "Claim Number" INTEGER PRIMARY KEY))"},
        {true, R"(CREATE TABLE "MWCLA" ("Chart Number" VARCHAR(8), "Claim Number" INTEGER PRIMARY KEY, "Extra" TEXT, "Comment" TEXT))"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.create);
        Connection other;
        openPractice(other);
        Connection &changer = tc.otherConnection ? other : c;
        changer.dropTable("MWCLA");
        changer.execute(QString::fromUtf8(tc.create));
        EXPECT_EQ(commentsOf(c, "A"), QStringList());
        addClaim(c, 7, "A", "after");
        Query q(c, SelectByChart);
        q.bind("chart", "A").exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer("claim number"), 7);
        EXPECT_EQ(q.text("Comment"), "after");
        EXPECT_EQ(q.text("Chart Number"), "A");
        Query(c, R"(DELETE FROM "MWCLA")").exec();
    }

    // A connection opened again prepares its statements afresh.
    c.close();
    openPractice(c);
    addClaim(c, 8, "A", "reopened");
    EXPECT_EQ(commentsOf(c, "A"), QStringList({"reopened"}));
}

namespace {

// Every column type the program stores, in each engine's words.
QString valuesTable(Connection::Engine engine)
{
    return QStringLiteral(R"(CREATE TABLE "VALS" ("ID" INTEGER PRIMARY KEY, "N" BIGINT, "I" INTEGER,
                             "M" NUMERIC(19,4), "D" DATE, "B" BOOLEAN, "F" DOUBLE PRECISION, "T" TEXT,
                             "V" VARCHAR(20), "X" %1))")
        .arg(engine == Connection::Engine::Postgres ? "BYTEA" : "BLOB");
}

const QStringList ValueColumns = {"N", "I", "M", "D", "B", "F", "T", "V", "X"};

QList<QVariantList> valueRows()
{
    const QString messy = QString::fromUtf8("Müller – Ω café\ttab\nline\r\\back 'q' \"dq\" \x01");
    return {
        // Nulls of every kind.
        {QVariant(), QVariant(), QVariant(), QVariant(QMetaType::fromType<QDate>()), QVariant(), QVariant(),
         QVariant(QMetaType::fromType<QString>()), QString(), QByteArray()},
        // Beyond a double's digits, money to the ten-thousandth, text a messy file brings.
        {qlonglong(9007199254740993LL), 42, Money::parse("125.10")->toVariant(), QDate(2026, 3, 4), true, 0.1, messy,
         QStringLiteral("AAA01"), QByteArray("\x00\x01\xff\\", 4)},
        // The other ends.
        {std::numeric_limits<qlonglong>::min(), -7, QStringLiteral("-0.0100"), QDate(1899, 12, 30), false, -1e300,
         QStringLiteral(""), QStringLiteral(" "), QByteArray("")},
        // Values of another type than their column's, converted as the engine converts them.
        {5, 2.5, 12.345, QStringLiteral("2026-01-02"), QStringLiteral("true"), 3, 17, false, QByteArray("x")},
    };
}

// Reads `pairs` pairs of rows, each a row the bulk insert wrote followed by the same row written through
// Query, and expects the two alike in every value column.
void expectRowPairsAlike(Query &read, qsizetype pairs)
{
    for (qsizetype r = 0; r < pairs; ++r) {
        QVariantList bulk, one;
        ASSERT_TRUE(read.next());
        for (const QString &column : ValueColumns)
            bulk << read.value(column);
        ASSERT_TRUE(read.next());
        for (const QString &column : ValueColumns)
            one << read.value(column);
        EXPECT_EQ(bulk, one) << "row " << r;
    }
}

}  // namespace

TEST_P(DatabaseOn, ValuesGoInAndComeBackAsQtsDriverOfTheEngineHasThem)
{
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    const QString insert = R"(INSERT INTO "VALS" ("ID", "N", "I", "M", "D", "B", "F", "T", "V", "X")
                              VALUES (:id, :n, :i, :m, :d, :b, :f, :t, :v, :x))";
    // Each row twice: through Query, and through Qt SQL's own driver on the same connection.
    const QList<QVariantList> rows = valueRows();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        Query ours(c, insert);
        ours.bind("id", int(2 * r));
        QSqlQuery qts(c.handle());
        ASSERT_TRUE(qts.prepare(insert));
        qts.bindValue(":id", int(2 * r + 1));
        for (qsizetype i = 0; i < ValueColumns.size(); ++i) {
            ours.bind(ValueColumns[i].toLower(), rows[r][i]);
            qts.bindValue(":" + ValueColumns[i].toLower(), rows[r][i]);
        }
        ours.exec();
        ASSERT_TRUE(qts.exec()) << qts.lastError().text().toStdString();
    }

    // Read through Query and through Qt SQL alike: the same types and values, and the same row
    // whichever way it was written.
    const QString select = R"(SELECT * FROM "VALS" ORDER BY "ID")";
    Query ours(c, select);
    ours.exec();
    QSqlQuery qts(c.handle());
    ASSERT_TRUE(qts.exec(select));
    QList<QVariantList> read;
    while (qts.next()) {
        ASSERT_TRUE(ours.next());
        QVariantList row;
        for (const QString &column : ValueColumns) {
            const QVariant mine = ours.value(column);
            const QVariant theirs = qts.value(column);
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(qts.value("ID").toInt()).arg(column).toStdString());
            EXPECT_EQ(mine.metaType(), theirs.metaType()) << mine.typeName() << " " << theirs.typeName();
            EXPECT_EQ(mine.isNull(), theirs.isNull());
            EXPECT_EQ(mine, theirs) << mine.toString().toStdString() << " / " << theirs.toString().toStdString();
            row << mine;
        }
        read << row;
    }
    EXPECT_FALSE(ours.next());
    ASSERT_EQ(read.size(), 2 * rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        EXPECT_EQ(read[2 * r], read[2 * r + 1]) << "row " << r;

    // What the program's readers make of them.
    EXPECT_EQ(read[2][0].toLongLong(), 9007199254740993LL);
    EXPECT_EQ(Money::fromVariant(read[2][2]).format(2), "125.10");
    EXPECT_EQ(values::date(read[2][3]), QDate(2026, 3, 4));
    EXPECT_TRUE(values::flag(read[2][4]));
    EXPECT_EQ(read[2][6].toString(), rows[1][6].toString());
    EXPECT_EQ(read[2][8].toByteArray(), QByteArray("\x00\x01\xff\\", 4));
    EXPECT_EQ(read[4][0].toLongLong(), std::numeric_limits<qlonglong>::min());
    EXPECT_EQ(Money::fromVariant(read[4][2]).format(2), "-0.01");
    EXPECT_FALSE(values::flag(read[4][4]));
    for (qsizetype i = 0; i < ValueColumns.size(); ++i)
        EXPECT_TRUE(read[0][i].isNull()) << ValueColumns[i].toStdString();
}

TEST_P(DatabaseOn, AStatementAfterTheServerWentAwaySaysSo)
{
    if (GetParam() == Connection::Engine::Sqlite)
        GTEST_SKIP() << "a file has no server to lose";
    Connection c;
    openPractice(c);
    makeClaims(c);
    Query pid(c, "SELECT pg_backend_pid() AS \"P\"");
    pid.exec();
    ASSERT_TRUE(pid.next());
    {
        Connection other;
        openPractice(other);
        Query(other, "SELECT pg_terminate_backend(:pid, 10000)").bind("pid", pid.value("P")).exec();
    }
    try {
        Query(c, R"(INSERT INTO "MWCLA" ("Claim Number") VALUES (:n))").bind("n", 1).exec();
        FAIL() << "a statement ran on a connection the server ended";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith("The connection to the database server was lost")) << e.what();
    }
    // Opened again, the connection works; nothing of the lost statement is there.
    c.close();
    openPractice(c);
    Query count(c, R"(SELECT COUNT(*) AS "N" FROM "MWCLA")");
    count.exec();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer("N"), 0);
}

// The column types read for several inserts at once are those the server gives the parameters of an
// INSERT into the same columns; a table or column it does not have reads as unknown (0), and so does
// everything on SQLite, where there is nothing to ask.
TEST_P(DatabaseOn, BulkColumnTypesAreThoseOfAnInsertsParameters)
{
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    const QStringList columns = QStringList{"ID"} + ValueColumns;
    const BulkColumnTypes known(c, {"VALS", "NONE"});
    std::vector<std::uint32_t> given;
    if (GetParam() == Connection::Engine::Postgres) {
        c.execute(QStringLiteral(R"(PREPARE "VALS_INSERT" AS INSERT INTO "VALS" ("%1") VALUES (%2))")
                      .arg(columns.join(QStringLiteral("\", \"")), QStringLiteral("$1, $2, $3, $4, $5, $6, $7, $8, $9, $10")));
        Query types(c, QStringLiteral("SELECT CAST(u.t AS oid) AS \"O\" FROM pg_prepared_statements,"
                                      " unnest(parameter_types) WITH ORDINALITY AS u(t, n) WHERE name = 'VALS_INSERT' ORDER BY u.n"));
        types.exec();
        while (types.next())
            given.push_back(types.value("O").toUInt());
    } else {
        given.assign(std::size_t(columns.size()), 0);
    }
    ASSERT_EQ(given.size(), std::size_t(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(known.type("VALS", columns[i]), given[std::size_t(i)]) << columns[i].toStdString();
    EXPECT_EQ(known.type("VALS", "NONE"), 0u);
    EXPECT_EQ(known.type("vals", "ID"), 0u);
    EXPECT_EQ(known.type("NONE", "ID"), 0u);
}

// Every day of the years a date is most often in, and of the ends of four-digit years, is written as
// Qt writes it; years beyond four digits are left to Qt.
TEST(DatabaseValues, IsoDateWritesEachDayAsQtDoes)
{
    const std::pair<QDate, QDate> spans[] = {
        {QDate(1, 1, 1), QDate(4, 12, 31)},
        {QDate(1582, 1, 1), QDate(1583, 12, 31)},
        {QDate(1896, 1, 1), QDate(2104, 12, 31)},
        {QDate(9996, 1, 1), QDate(9999, 12, 31)},
    };
    for (const auto &[first, last] : spans) {
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            char text[10];
            ASSERT_TRUE(values::isoDate(d, text)) << d.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(std::string(text, sizeof text), d.toString(Qt::ISODate).toStdString());
        }
    }
    for (const QDate &d : {QDate(10000, 1, 1), QDate(-1, 12, 31)}) {
        char text[10];
        EXPECT_FALSE(values::isoDate(d, text)) << d.toString(Qt::ISODate).toStdString();
        std::string appended;
        values::appendIsoDate(appended, d);
        EXPECT_EQ(appended, d.toString(Qt::ISODate).toStdString());
    }
}

TEST_P(DatabaseOn, BulkInsertStoresRowsAsQueryDoes)
{
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    const QStringList columns = QStringList{"ID"} + ValueColumns;
    const QList<QVariantList> rows = valueRows();
    // The program's own types given as themselves (an amount, a date, a null text): stored as Query
    // stores the same values as QVariants.
    struct Typed {
        qint64 n;
        int i;
        Money m;
        QDate d;
        bool b;
        double f;
        QString t, v;
    };
    const std::vector<Typed> typed = {
        {9007199254740993LL, 42, *Money::parse("125.10"), QDate(2026, 3, 4), true, 0.1, valueRows()[1][6].toString(), QStringLiteral("AAA01")},
        {std::numeric_limits<qint64>::min(), -7, Money::fromUnits(-100), QDate(), false, -1e300, QString(), QStringLiteral("")},
    };
    // Rows of text enough to be sent in several parts, each of the program's own types (in COPY's
    // binary form on a server) and, after the first value given as a QVariant, again (as COPY's text).
    const QString backslashes = QString(60, QLatin1Char('\\')) + QStringLiteral("\t\n");
    constexpr int kTexts = 10000;
    const auto insertTexts = [&](BulkInsert &bulk, int from) {
        for (int id = from; id < from + kTexts; ++id)
            bulk.insert({id, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), backslashes + QString::number(id), QVariant(), QVariant()});
    };
    {
        Transaction t(c);
        {
            // The column types read beforehand, as the 835 read gives them to its inserts.
            const BulkColumnTypes known(c, {"VALS"});
            BulkInsert bulk(c, "VALS", columns, &known);
            int next = int(2 * rows.size());
            for (const Typed &v : typed) {
                bulk.insert({next, v.n, v.i, v.m, v.d, v.b, v.f, v.t, v.v, QVariant()});
                next += 2;
            }
            insertTexts(bulk, 100);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QVariantList &v = rows[r];
                bulk.insert({int(2 * r), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]});
            }
            insertTexts(bulk, 100 + kTexts);
            bulk.flush();
        }
        // The same values through Query, once the inserter is done with the connection.
        const QString insert = QStringLiteral(R"(INSERT INTO "VALS" ("ID", "N", "I", "M", "D", "B", "F", "T", "V", "X")
                                                 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QVariantList &v = rows[r];
            Query one(c, insert);
            one.bindAt(0, int(2 * r + 1));
            for (qsizetype i = 0; i < v.size(); ++i)
                one.bindAt(int(i + 1), v[i]);
            one.exec();
        }
        int next = int(2 * rows.size()) + 1;
        for (const Typed &v : typed) {
            Query one(c, insert);
            const QVariantList values = {next, v.n, v.i, v.m.toVariant(), v.d, v.b, v.f, v.t, v.v, QVariant()};
            for (qsizetype i = 0; i < values.size(); ++i)
                one.bindAt(int(i), values[i]);
            one.exec();
            next += 2;
        }
        t.commit();
    }

    Query read(c, R"(SELECT * FROM "VALS" WHERE "ID" < 100 ORDER BY "ID")");
    read.exec();
    expectRowPairsAlike(read, rows.size() + qsizetype(typed.size()));
    Query texts(c, R"(SELECT "ID", "T" FROM "VALS" WHERE "ID" >= 100 ORDER BY "ID")");
    texts.exec();
    for (int id = 100; id < 100 + 2 * kTexts; ++id) {
        ASSERT_TRUE(texts.next());
        ASSERT_EQ(texts.integer("ID"), id);
        ASSERT_EQ(texts.value("T").toString(), backslashes + QString::number(id));
    }
    EXPECT_FALSE(texts.next());
}

// Columns whose rows repeat a value (a null, an empty text, the same number or flag) and then change it,
// over enough rows for statements of many rows and a last one of fewer: every row keeps its own value,
// read back as the same row written through Query; with the statements run on the caller's thread and
// on a worker's.
TEST_P(DatabaseOn, BulkInsertStoresEachRowsValueWhereRowsRepeatValues)
{
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    const QVariant null;
    const QString empty = QStringLiteral("");
    // Each column's values, taken in turn; the lists' lengths differ so that the patterns meet.
    const std::vector<std::vector<QVariant>> cycles = {
        {null, 7, 7, qlonglong(8), null, null},                                   // N
        {0, 0, 5, null, null, 5, 0},                                              // I
        {QStringLiteral("1.5000"), QStringLiteral("1.5000"), null, 2.25},         // M
        {QDate(2026, 1, 2), QDate(2026, 1, 2), null, QDate()},                    // D
        {true, true, false, null, false},                                         // B
        {0.5, 0.5, -0.0, null, 0.0, 0.0},                                         // F
        {empty, empty, QStringLiteral("a"), QString(), empty, QString::fromUtf8("é"), QString::fromUtf8("é")},  // T
        {empty, QStringLiteral("x"), empty, empty, null},                         // V
        {QByteArray("x"), null, QByteArray("x"), QByteArray()},                   // X
    };
    const auto value = [&](int row, std::size_t column) -> const QVariant & {
        const std::vector<QVariant> &cycle = cycles[column];
        return cycle[std::size_t(row) % cycle.size()];
    };
    constexpr int kRows = 16 * 3 + 5;
    for (const std::shared_ptr<OrderedWorker> &worker : {std::shared_ptr<OrderedWorker>(), BulkInsert::worker()}) {
        SCOPED_TRACE(worker ? "on a worker" : "on the caller's thread");
        {
            Transaction t(c);
            c.execute(R"(DELETE FROM "VALS")");
            {
                BulkInsert bulk(c, "VALS", QStringList{"ID"} + ValueColumns, nullptr, worker);
                for (int r = 0; r < kRows; ++r) {
                    bulk.insert({2 * r, value(r, 0), value(r, 1), value(r, 2), value(r, 3), value(r, 4), value(r, 5),
                                 value(r, 6), value(r, 7), value(r, 8)});
                }
                bulk.flush();
            }
            for (int r = 0; r < kRows; ++r) {
                Query one(c, R"(INSERT INTO "VALS" ("ID", "N", "I", "M", "D", "B", "F", "T", "V", "X")
                                VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
                one.bindAt(0, 2 * r + 1);
                for (std::size_t k = 0; k < cycles.size(); ++k)
                    one.bindAt(int(k + 1), value(r, k));
                one.exec();
            }
            t.commit();
        }
        Query read(c, R"(SELECT * FROM "VALS" ORDER BY "ID")");
        read.exec();
        expectRowPairsAlike(read, kRows);
        EXPECT_FALSE(read.next());
    }
}

// The values whose binary form on a server is easiest to get wrong (an amount's base-10000 digits with
// their weight and scale, whole numbers and dates at their ends) read back exactly as the same values
// written through Query; on a server also as the digits the column shows.
TEST_P(DatabaseOn, BulkInsertStoresEdgeValuesAsQueryDoes)
{
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    struct Case {
        qint64 units;
        const char *shown;   // the server's text of the amount
        int whole;
        QDate date;
    };
    const std::vector<Case> cases = {
        {0, "0.0000", 0, QDate(2000, 1, 1)},
        {1, "0.0001", 1, QDate(1, 1, 1)},
        {-5000, "-0.5000", -1, QDate(9999, 12, 31)},
        {100000000, "10000.0000", std::numeric_limits<int>::max(), QDate(1999, 12, 31)},
        {-100000000, "-10000.0000", std::numeric_limits<int>::min(), QDate(2000, 1, 2)},
        {100000001, "10000.0001", 10000, QDate(1582, 10, 15)},
        {1234567891234, "123456789.1234", -10000, QDate(1900, 2, 28)},
        {std::numeric_limits<qint64>::max(), "922337203685477.5807", 2, QDate(2024, 2, 29)},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808", -2, QDate(1969, 12, 31)},
    };
    {
        Transaction t(c);
        {
            // The amount also in a text column, which keeps a whole amount's text as it is.
            BulkInsert bulk(c, "VALS", {"ID", "M", "I", "D", "T"});
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const Money amount = Money::fromUnits(cases[k].units);
                bulk.insert({int(2 * k), amount, cases[k].whole, cases[k].date, amount});
            }
            bulk.flush();
        }
        for (std::size_t k = 0; k < cases.size(); ++k) {
            Query(c, R"(INSERT INTO "VALS" ("ID", "M", "I", "D", "T") VALUES (:id, :m, :i, :d, :t))")
                .bind("id", int(2 * k + 1))
                .bind("m", Money::fromUnits(cases[k].units).toVariant())
                .bind("t", Money::fromUnits(cases[k].units).toVariant())
                .bind("i", cases[k].whole)
                .bind("d", cases[k].date)
                .exec();
        }
        t.commit();
    }
    Query read(c, R"(SELECT "ID", CAST("M" AS TEXT) AS "MT", "M", "I", "D", "T" FROM "VALS" ORDER BY "ID")");
    read.exec();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shown);
        ASSERT_TRUE(read.next());
        const QVariantList bulk = {read.value("MT"), read.value("M"), read.value("I"), read.value("D"), read.value("T")};
        if (GetParam() == Connection::Engine::Postgres) {
            EXPECT_EQ(read.value("MT").toString(), QString::fromLatin1(k.shown));
        }
        EXPECT_EQ(read.value("I").toInt(), k.whole);
        EXPECT_EQ(values::date(read.value("D")), k.date);
        ASSERT_TRUE(read.next());
        EXPECT_EQ(bulk, (QVariantList{read.value("MT"), read.value("M"), read.value("I"), read.value("D"), read.value("T")}));
    }
    EXPECT_FALSE(read.next());
}

// A text a server cannot store, given while earlier parts of the rows are still going in: insert()
// refuses that row only, the connection is free for the caller at once, and the other rows go in.
TEST_P(DatabaseOn, BulkInsertRefusesARowWithATextTheServerCannotStore)
{
    if (GetParam() == Connection::Engine::Sqlite)
        GTEST_SKIP() << "a file stores any text";
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    const QString text = QString(200, QLatin1Char('x'));
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    constexpr int kRows = 20000, kRefused = 15000;
    Transaction t(c);
    {
        BulkInsert bulk(c, "VALS", {"ID", "T", "V"});
        for (int id = 1; id <= kRows; ++id) {
            if (id != kRefused) {
                bulk.insert({id, text, QStringLiteral("v")});
                continue;
            }
            EXPECT_THROW(bulk.insert({id, QStringLiteral("t"), withNul}), Error);
            Query one(c, R"(SELECT 1 AS "ONE")");
            one.exec();
            ASSERT_TRUE(one.next());
            EXPECT_EQ(one.integer("ONE"), 1);
        }
        bulk.flush();
    }
    t.commit();
    Query count(c, R"(SELECT COUNT(*) AS "N", COUNT(CASE WHEN "ID" = 15000 THEN 1 END) AS "R" FROM "VALS")");
    count.exec();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer("N"), kRows - 1);
    EXPECT_EQ(count.integer("R"), 0);
}

// A row the table refuses, after earlier parts of the rows have gone to the engine: the engine's error
// reaches the caller by the end of flush() at the latest, the rolled-back transaction keeps none of the
// rows, and the connection goes on working; with the statements run on the caller's thread and on a
// worker's.
TEST_P(DatabaseOn, BulkInsertThatFailsLeavesNoRows)
{
    Connection c;
    openPractice(c);
    c.execute(valuesTable(GetParam()));
    const QStringList columns = QStringList{"ID"} + ValueColumns;
    const QString text = QString(200, QLatin1Char('x'));
    for (const std::shared_ptr<OrderedWorker> &worker : {std::shared_ptr<OrderedWorker>(), BulkInsert::worker()}) {
        SCOPED_TRACE(worker ? "on a worker" : "on the caller's thread");
        try {
            Transaction t(c);
            BulkInsert bulk(c, "VALS", columns, nullptr, worker);
            for (int id = 1; id <= 20000; ++id)
                bulk.insert({id == 15000 ? 7 : id, qint64(id), id, Money::fromUnits(id), QDate(2026, 1, 2), true, 0.5, text, QVariant(), QVariant()});
            bulk.flush();
            t.commit();
            ADD_FAILURE() << "a row with a key already taken was stored";
        } catch (const Error &e) {
            EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        }
        Query count(c, R"(SELECT COUNT(*) AS "N" FROM "VALS")");
        count.exec();
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.integer("N"), 0);
    }
}
