#include "claims/builder/Row.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::db::Query;
namespace values = platform::db::values;

namespace {

// A row kept after its statement moved on reads every value as the statement read it while on the
// row: its QVariant (type and value), text without trailing blanks, dates, flags, whole numbers,
// amounts and nulls, whatever the column's type and whatever text it holds.
TEST(RowTest, ReadsEveryValueAsTheStatementDid)
{
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice(dir.path());
    practice.db.execute(R"(CREATE TABLE "ROWVALS" ("ID" INTEGER PRIMARY KEY, "T" VARCHAR(40), "N" INTEGER,
                           "M" NUMERIC(19,4), "D" DATE, "B" BOOLEAN, "F" DOUBLE PRECISION))");
    const QList<QVariantList> rows = {
        {QVariant(), QVariant(), QVariant(), QVariant(QMetaType::fromType<QDate>()), QVariant(), QVariant()},
        {QStringLiteral("AAA01   "), 42, QStringLiteral("125.1000"), QDate(2026, 3, 4), true, 0.1},
        {QString::fromUtf8("Müller – Ω café  "), -7, QStringLiteral("-0.0100"), QDate(1899, 12, 30), false, -1e300},
        {QStringLiteral("   "), 0, QStringLiteral("0"), QDate(9999, 12, 31), true, 2.5},
        {QStringLiteral(""), 2147483647, QStringLiteral("7"), QDate(2024, 2, 29), false, 0.0},
        {QStringLiteral("2026-01-02 trailing"), 1, QStringLiteral("1.5"), QDate(1, 1, 1), true, 3.0},
    };
    for (qsizetype r = 0; r < rows.size(); ++r) {
        Query ins(practice.db, R"(INSERT INTO "ROWVALS" ("ID", "T", "N", "M", "D", "B", "F") VALUES (:id, :t, :n, :m, :d, :b, :f))");
        ins.bind("id", int(r));
        for (const char *name : {"t", "n", "m", "d", "b", "f"})
            ins.bind(QLatin1String(name), rows[r][qsizetype(QByteArray("tnmdbf").indexOf(*name))]);
        ins.exec();
    }

    const QStringList columns = {"ID", "T", "N", "M", "D", "B", "F"};
    Query expected(practice.db, R"(SELECT * FROM "ROWVALS" ORDER BY "ID")");
    expected.exec();
    Query kept(practice.db, R"(SELECT * FROM "ROWVALS" ORDER BY "ID" )");
    kept.exec();
    const std::vector<Row> all = Row::all(kept);
    ASSERT_EQ(all.size(), std::size_t(rows.size()));
    for (const Row &row : all) {
        ASSERT_TRUE(expected.next());
        for (const QString &column : columns) {
            const QVariant want = expected.value(column);
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(expected.value("ID").toInt()).arg(column).toStdString());
            EXPECT_EQ(row.value(column).metaType(), want.metaType());
            EXPECT_EQ(row.value(column), want);
            EXPECT_EQ(row.isNull(column), want.isNull());
            EXPECT_EQ(row.text(column), values::text(want));
            EXPECT_EQ(row.date(column), values::date(want));
            EXPECT_EQ(row.flag(column), values::flag(want));
            EXPECT_EQ(row.integer(column), want.toInt());
            if (column != "F") {   // a double beyond any amount
                EXPECT_EQ(row.money(column), platform::Money::fromVariant(want));
            }
        }
    }
    EXPECT_FALSE(expected.next());
}

// Columns are found by the name as written first, then without regard to case, the first column of
// a name winning; by a QString, Latin-1 or UTF-8 name alike; a name the result lacks throws.
TEST(RowTest, FindsColumnsByNameAsTheStatementDoes)
{
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice(dir.path());
    Query q(practice.db, QString::fromUtf8(R"(SELECT 1 AS "Code", 2 AS "CODE", 3 AS "code", 4 AS "Code", )"
                                           R"(5 AS "Größe", 6 AS "Diagnosis 1", 7 AS "Diagnosis 2", 8 AS "Diagnosis_Code5")"));
    q.exec();
    ASSERT_TRUE(q.next());
    const Row row = Row::current(q);
    const struct {
        QString name;
        int value;
    } cases[] = {
        {"Code", 1}, {"CODE", 2}, {"code", 3}, {"cOdE", 1}, {QString::fromUtf8("Größe"), 5},
        {QString::fromUtf8("GRÖSSE"), -1}, {QString::fromUtf8("größe"), 5}, {"diagnosis 2", 7}, {"Diagnosis 1", 6},
        {"DIAGNOSIS_CODE5", 8}, {"Diagnosis", -1}, {"", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.value < 0) {
            EXPECT_FALSE(row.has(c.name));
            EXPECT_THROW(row.value(c.name), platform::db::Error);
            continue;
        }
        EXPECT_EQ(row.integer(c.name), c.value);
        EXPECT_EQ(q.integer(c.name), c.value);
        const QByteArray latin1 = c.name.toLatin1();
        EXPECT_EQ(row.integer(QLatin1String(latin1)), c.value);
        const QByteArray utf8 = c.name.toUtf8();
        EXPECT_EQ(row.integer(utf8.constData()), c.value);
    }
}

// A name is found by what it says wherever its text is kept: one buffer written over with name after
// name, as Latin-1, UTF-8 and UTF-16, read from two results that hold the names at other positions.
TEST(RowTest, FindsANameByWhatItSaysWhereverItsTextIsKept)
{
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice(dir.path());
    Query first(practice.db, QStringLiteral(R"(SELECT 1 AS "A1", 2 AS "B1", 3 AS "a2")"));
    first.exec();
    ASSERT_TRUE(first.next());
    const Row one = Row::current(first);
    Query second(practice.db, QStringLiteral(R"(SELECT 10 AS "a2", 20 AS "A1")"));
    second.exec();
    ASSERT_TRUE(second.next());
    const Row other = Row::current(second);
    const struct {
        const char *name;
        int inOne;
        int inOther;   // -1: not there
    } cases[] = {{"A1", 1, 20}, {"B1", 2, -1}, {"a2", 3, 10}, {"A2", 3, 10}, {"b1", 2, -1}, {"a1", 1, 20}};
    char bytes[4] = {};
    QChar units[4] = {};
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const qsizetype size = qsizetype(qstrlen(c.name));
            std::copy(c.name, c.name + size, bytes);
            std::copy(c.name, c.name + size, units);
            for (const QAnyStringView name : {QAnyStringView(QLatin1String(bytes, size)),
                                               QAnyStringView(QUtf8StringView(bytes, size)),
                                               QAnyStringView(QStringView(units, size))}) {
                EXPECT_EQ(one.integer(name), c.inOne);
                EXPECT_EQ(other.has(name), c.inOther >= 0);
                if (c.inOther >= 0) {
                    EXPECT_EQ(other.integer(name), c.inOther);
                }
            }
        }
    }
}

}  // namespace
