#include "EraTestFolders.h"

#include "platform/db/Query.h"
#include "remittance/era/Era835Import.h"
#include "remittance/era/EraWorkFolder.h"
#include "remittance/era/EraWorkSchema.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

using testsupport::fixturePath;

namespace {

QString fixture(const char *name) { return fixturePath(QStringLiteral("remittance/") + QLatin1String(name)); }

}  // namespace

// Each 835 fixture read into fresh working tables gives exactly its golden table dump.
TEST(Era835Import, GoldenTables)
{
    struct Case {
        const char *file, *transactionSet, *interchange, *insurance, *golden;
    } cases[] = {
        // Header, payer and payee loops; claims paid, denied and reversed; claim- and line-level
        // adjustments with several triples; remarks; provider-level adjustments.
        {"basic.835", "0001", "", "ACME", "basic.tables"},
        // The second set of a file: nothing of the first one reaches the tables.
        {"two-sets.835", "0002", "", "ACME", "two-sets-0002.tables"},
        // A set number that two interchanges share, picked by the interchange's control number.
        {"two-sets.835", "0001", "000000202", "BARE", "two-sets-second-interchange.tables"},
        // The same remittance with all segments on one line (the last without its terminator) and with
        // every segment ended by a line end alone.
        {"one-line.835", "0001", "", "BARE", "small.tables"},
        {"line-ends.835", "0001", "", "BARE", "small.tables"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.transactionSet);
        EraTestFolders folders;
        folders.import(fixture(c.file), {QString::fromLatin1(c.transactionSet), QString::fromLatin1(c.interchange)},
                       QString::fromLatin1(c.insurance));
        testsupport::ExpectGolden(QStringLiteral("remittance/") + QString::fromLatin1(c.golden), folders.dump());
    }
}

namespace {

// A remittance of `claims` claims of two lines each: with 1,500 claims, more rows than one batch of the
// reader and than one INSERT statement holds.
QByteArray manyClaims(int claims)
{
    QByteArray text = "ISA*00*          *00*          *ZZ*ACMEHP         *ZZ*SUBMIT1        *240305*1407*U*00401*000000123*0*P*:~"
                      "GS*HP*ACMEHP*SUBMIT1*20240305*1407*123*X*004010X091A1~ST*835*0001~BPR*I*1*C*CHK~TRN*1*T~"
                      "N1*PR*PAYER~N1*PE*PRACTICE~LX*1~";
    for (int c = 1; c <= claims; ++c) {
        text += "CLP*C" + QByteArray::number(c) + "*1*20*15~NM1*QC*1*DOE*JANE~";
        for (int l = 0; l < 2; ++l)
            text += "SVC*HC:99213*10*7.5~DTM*472*20240102~CAS*CO*45*2.5~REF*6R*" + QByteArray::number(c * 2 + l) + "~";
    }
    return text + "SE*1*0001~GE*1*123~IEA*1*000000123~";
}

}  // namespace

TEST(Era835Import, ARemittanceOfManyBatchesKeepsEveryRowAndOneRulePerCode)
{
    constexpr int kClaims = 1500;
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file(QStringLiteral("BIG.835")), manyClaims(kClaims));

    EraTestFolders folders;
    folders.import(dir.file(QStringLiteral("BIG.835")), {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
    EXPECT_EQ(folders.rowCount(QStringLiteral("ERA1000"), folders.work), 1);
    EXPECT_EQ(folders.rowCount(QStringLiteral("ERA2100"), folders.work), kClaims);
    EXPECT_EQ(folders.rowCount(QStringLiteral("ERA2110"), folders.work), 2 * kClaims);
    EXPECT_EQ(folders.rowCount(QStringLiteral("CAS2110"), folders.work), 2 * kClaims);
    EXPECT_EQ(folders.rowCount(QStringLiteral("REF"), folders.work), 2 * kClaims);
    EXPECT_EQ(folders.rowCount(QStringLiteral("ADJCODES"), folders.work), 1);
    EXPECT_EQ(folders.rowCount(QStringLiteral("APADJS"), folders.own), 1);
    // The reader's rows and the tables agree to the last line.
    const QByteArray dump = folders.dump();
    EXPECT_TRUE(dump.contains("[ERA2110] row 3000\nID2100: 1500\nID2110: 2\n")) << dump.right(2000).toStdString();

    // Every table has its index.
    const bool server = folders.work.engine() == platform::db::Connection::Engine::Postgres;
    platform::db::Query indexes(folders.work, server ? QStringLiteral("SELECT indexname AS \"N\" FROM pg_indexes WHERE schemaname = current_schema()")
                                                     : QStringLiteral("SELECT name AS \"N\" FROM sqlite_master WHERE type = 'index'"));
    indexes.exec();
    QStringList made, expected;
    while (indexes.next()) {
        if (indexes.value(QStringLiteral("N")).toString().endsWith(QStringLiteral(":PRIMARY")))
            made << indexes.value(QStringLiteral("N")).toString();
    }
    for (const eraworkschema::Table &t : eraworkschema::tables()) {
        if (!t.index.empty())
            expected << QString::fromLatin1(t.name) + QStringLiteral(":PRIMARY");
    }
    made.sort();
    expected.sort();
    EXPECT_EQ(made, expected);
}

// A damaged claim leaves no working table and no default rule behind, whether it comes in the first
// batch of rows or after many batches were handed on to be written; the mended file then reads.
TEST(Era835Import, ADamagedFileLeavesNoTablesAndCanBeReadOnceMended)
{
    struct Case {
        QByteArray text;
        const char *from, *to;
        const char *message;
        int claims;
    } cases[] = {
        // The third claim's total charge cannot be read: the claims before it must not stay behind.
        {testsupport::readFile(fixture("basic.835")), "CLP*SMITHJ0001236*22*-100*", "CLP*SMITHJ0001236*22*-1O0*",
         "Line 51 of the 835 file, segment CLP: CLP03 \"-1O0\" is not a valid amount.", 3},
        // The 1,400th claim's, many batches of rows after the first.
        {manyClaims(1500), "CLP*C1400*1*20*", "CLP*C1400*1*2O*",
         "Line 1 of the 835 file, segment CLP: CLP03 \"2O\" is not a valid amount.", 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        EraTestFolders folders;
        const QString path = folders.dir.file("remittance.835");
        testsupport::writeFile(path, QByteArray(c.text).replace(c.from, c.to));
        try {
            folders.import(path, {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
            ADD_FAILURE() << "the damaged file was read";
        } catch (const Era835Error &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        for (const eraworkschema::Table &t : eraworkschema::tables())
            EXPECT_FALSE(folders.work.tableExists(QString::fromLatin1(t.name))) << t.name;
        EXPECT_TRUE(!folders.own.tableExists(QStringLiteral("APADJS")) || folders.rowCount(QStringLiteral("APADJS"), folders.own) == 0);

        testsupport::writeFile(path, c.text);
        folders.import(path, {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
        EXPECT_EQ(folders.rowCount(QStringLiteral("ERA2100"), folders.work), c.claims);
    }
}

// The own tables' work runs beside the working tables' before the read and after it; whichever fails,
// no working table and no default rule is left, and the error is the one the two would give one after
// the other: the own tables' before the read, the working tables' after it.
TEST(Era835Import, AFailedWriteRollsBackTheWorkingTables)
{
    struct Case {
        const char *name;
        const char *own;    // made in the own table folder before the read
        const char *work;   // made in the work folder before the read
        const char *said;   // a part of the error's message
    } cases[] = {
        // A default-rule table of another layout refuses the new rules after the working tables were written.
        {"rules refused", R"(CREATE TABLE "APADJS" ("InsuranceCode" VARCHAR(10), "ApplyReversal" BOOLEAN))", nullptr,
         "GroupCode"},
        // The own folder's versions cannot be read before the read, while the working tables are made.
        {"own versions unreadable", R"(CREATE TABLE "SchemaVersions" ("TableName" VARCHAR(64)))", nullptr, "Version"},
        // Both fail before the read: the own tables' error, as when they came first.
        {"both fail", R"(CREATE TABLE "SchemaVersions" ("TableName" VARCHAR(64)))", R"(CREATE TABLE "ERA2110" ("X" INTEGER))",
         "Version"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EraTestFolders folders;
        folders.own.execute(QString::fromLatin1(c.own));
        if (c.work)
            folders.work.execute(QString::fromLatin1(c.work));
        try {
            folders.import(fixture("basic.835"), {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
            ADD_FAILURE() << "the remittance was read";
        } catch (const platform::db::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.said))) << e.what();
        }
        for (const eraworkschema::Table &t : eraworkschema::tables()) {
            if (!c.work || qstrcmp(t.name, "ERA2110") != 0) {
                EXPECT_FALSE(folders.work.tableExists(QString::fromLatin1(t.name))) << t.name;
            }
        }
        EXPECT_TRUE(!folders.own.tableExists(QStringLiteral("APREMS")) || folders.rowCount(QStringLiteral("APREMS"), folders.own) == 0);
    }
}

TEST(Era835Import, BuiltTablesAreNotReadAgainAndRulesAreLearnedOncePerInsurance)
{
    EraTestFolders folders;
    const Era835Reader::Selection set{QStringLiteral("0001"), {}};
    folders.import(fixture("basic.835"), set, QStringLiteral("ACME"));
    const int rules = folders.rowCount(QStringLiteral("APADJS"), folders.own);
    EXPECT_EQ(rules, 6);

    try {
        folders.import(fixture("basic.835"), set, QStringLiteral("ACME"));
        FAIL() << "the tables were built twice";
    } catch (const Era835Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The working tables of this EOB already exist."));
    }
    EXPECT_EQ(folders.rowCount(QStringLiteral("ERA2100"), folders.work), 3);

    // Another remittance of the same insurance adds no rule; of another insurance, its own.
    eraworkschema::drop(folders.work);
    folders.import(fixture("basic.835"), set, QStringLiteral("ACME"));
    EXPECT_EQ(folders.rowCount(QStringLiteral("APADJS"), folders.own), rules);
    eraworkschema::drop(folders.work);
    folders.import(fixture("basic.835"), set, QStringLiteral("BARE"));
    EXPECT_EQ(folders.rowCount(QStringLiteral("APADJS"), folders.own), 2 * rules);
    EXPECT_EQ(folders.rowCount(QStringLiteral("APREMS"), folders.own), 4);
}

TEST(Era835Import, MissingFileAndSupportTableAreReported)
{
    EraTestFolders folders;
    try {
        folders.import(folders.dir.file("none.835"), {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
        FAIL();
    } catch (const Era835Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Unable to read the 835 file "))) << e.what();
    }
    folders.product.dropTable(QStringLiteral("ERAMOAREMARKS"));
    try {
        folders.import(fixture("basic.835"), {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
        FAIL();
    } catch (const platform::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The ERA support table ERAMOAREMARKS is missing. "
                                              "Use Update ERA Support Data in the 835 Viewer."));
    }
    EXPECT_FALSE(eraworkschema::exist(folders.work));
}

TEST(Era835Import, WorkFolderOfARemittance)
{
    EXPECT_EQ(EraWorkFolder(QStringLiteral("/r/835/"), 12), QStringLiteral("/r/835/12/"));
    EXPECT_EQ(EraWorkFolder(QStringLiteral("/r/835"), 12, QStringLiteral("ab")), QStringLiteral("/r/835/12-AB/"));
    for (const char *prefix : {"a/b", "a\\b", "x\ty"})
        EXPECT_THROW(EraWorkFolder(QStringLiteral("/r/835/"), 3, QString::fromLatin1(prefix)), Era835Error) << prefix;
}
