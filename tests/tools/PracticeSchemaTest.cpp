/*
 * Checks that the script splitter cuts SQL text into the right statements, and that the schema
 * made in an empty database agrees with a separately kept list of columns. The schema tests each
 * open their own database in a temporary folder, so rows from one never reach the other. The
 * column test goes through the list table by table and looks each name up both as spelled and with
 * its letter case flipped. The key test inserts rows and leaves it to the database to refuse a
 * repeated code and to number the entries.
 */
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/SqlScript.h"

#include <gtest/gtest.h>

#include <QMap>

using platform::db::Connection;
using platform::db::Query;

namespace {

// The listed tables and columns, kept apart from the schema so the two check each other.
QMap<QString, QStringList> listedColumns()
{
    QMap<QString, QStringList> tables;
    const QString text = QString::fromUtf8(testsupport::readFile(testsupport::sourceDir() + "/tests/tools/practice-columns.txt"));
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#'))
            continue;
        const QStringList parts = line.split('\t');
        // A line that does not split into exactly two tab-separated parts is dropped silently; a
        // table lost that way shows up only in the count of tables the test asserts.
        if (parts.size() == 2)
            tables[parts[0]] << parts[1];
    }
    return tables;
}

QString flipCase(const QString &name)
{
    QString out;
    // Characters without case pass through unchanged, so "Chart Number" becomes "cHART nUMBER".
    for (QChar c : name)
        out += c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

}  // namespace

TEST(SqlScript, SplitsAtSemicolonsOutsideQuotesAndComments)
{
    const struct {
        const char *script;
        QStringList statements;
    } cases[] = {
        {"CREATE TABLE \"A\" (\"x\" INTEGER);\nCREATE TABLE \"B\" (\"y\" INTEGER);",
         {"CREATE TABLE \"A\" (\"x\" INTEGER)", "CREATE TABLE \"B\" (\"y\" INTEGER)"}},
        {"CREATE INDEX \"T:Chart;Case\" ON \"T\" (\"a\", \"b\");", {"CREATE INDEX \"T:Chart;Case\" ON \"T\" (\"a\", \"b\")"}},
        {"-- a comment; with a semicolon\nSELECT 'a;b';", {"SELECT 'a;b'"}},
        {"SELECT \"say \"\"hi;\"\"\" FROM \"T\"", {"SELECT \"say \"\"hi;\"\"\" FROM \"T\""}},
        {"  ;\n-- only a comment\n", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(demo::splitSqlStatements(QString::fromUtf8(c.script)), c.statements) << c.script;
}

TEST(PracticeSchema, HasEveryListedColumnUnderOneSpellingFoundInAnyCase)
{
    testsupport::TempDir dir;
    Connection c;
    c.openFile(dir.file("MWDDF.ADD"), true);
    demo::createPracticeSchema(c);

    const QMap<QString, QStringList> listed = listedColumns();
    // Without this count an empty list would pass, as the loop would have nothing to check.
    ASSERT_EQ(listed.size(), 27);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        const QString &table = it.key();
        ASSERT_TRUE(c.tableExists(table.toLower())) << table.toStdString();
        const QStringList actual = c.columns(table);
        // One column per listed name: no second spelling of a column.
        EXPECT_EQ(actual.size(), it.value().size()) << table.toStdString();
        for (const QString &column : it.value()) {
            // This match is case-sensitive and pins the exact spelling; the next one must succeed
            // despite the flipped case.
            EXPECT_TRUE(actual.contains(column)) << table.toStdString() << "." << column.toStdString();
            EXPECT_TRUE(c.columnExists(table, flipCase(column))) << table.toStdString() << "." << column.toStdString();
            // Statements may name the column in another letter case.
            EXPECT_NO_THROW(Query(c, QStringLiteral("SELECT %1 FROM %2")
                                         .arg(platform::db::quoteIdentifier(column.toUpper()), platform::db::quoteIdentifier(table))))
                << table.toStdString() << "." << column.toStdString();
        }
    }
}

TEST(PracticeSchema, KeysRefuseDuplicatesAndTheDatabaseNumbersTransactions)
{
    testsupport::TempDir dir;
    Connection c;
    c.openFile(dir.file("MWDDF.ADD"), true);
    demo::createPracticeSchema(c);

    c.execute(R"(INSERT INTO "MWECR" ("Code") VALUES ('CV01'))");
    try {
        c.execute(R"(INSERT INTO "MWECR" ("Code") VALUES ('CV01'))");
        // FAIL leaves the test at once, so the numbering below is checked only after the duplicate
        // was refused.
        FAIL() << "a second receiver with the same code was accepted";
    } catch (const platform::db::Error &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }

    // "Entry Number" is left out, so its value has to come from the database. The one prepared
    // statement runs twice with new values bound.
    Query insert(c, R"(INSERT INTO "MWTRN" ("Chart Number", "Amount") VALUES (:chart, :amount))");
    insert.bind(":chart", "SMIJO000").bind(":amount", platform::Money::fromCents(12550)).exec();
    insert.bind(":chart", "SMIJO000").bind(":amount", platform::Money::fromCents(-1000)).exec();
    Query read(c, R"(SELECT "Entry Number", "Amount" FROM "MWTRN" ORDER BY "Entry Number")");
    read.exec();
    ASSERT_TRUE(read.next());
    // The name is in lower case here on purpose: reading a result column must not depend on letter
    // case either.
    EXPECT_EQ(read.integer("entry number"), 1);
    EXPECT_EQ(read.money("Amount"), platform::Money::fromCents(12550));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.integer("Entry Number"), 2);
}
