// On a server practice the program's own tables of each folder belong to the practice, not to the path a
// workstation has for the folder: two workstations whose data folders (and root data paths) sit at
// different paths share one own table folder, one reports index and one 835 list; the tables earlier
// versions kept under each workstation's paths are taken over on upgrade, and nothing they hold is lost.
#include "core/data/TdmQuery.h"
#include "platform/db/FolderSchemas.h"
#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::db::Connection;
using platform::db::Query;

namespace {

QStringList rows(Connection &c, const QString &sql)
{
    Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.columnCount(); ++i)
            values << q.value(i).toString();
        out << values.join(QLatin1Char(' '));
    }
    return out;
}

const QString &upgradeEveryWorkstation()
{
    static const QString text = QStringLiteral(
        "This workstation's tables of the earlier version of Tessaline are now the practice's, shared by every "
        "workstation of the practice. Every workstation of the practice must be upgraded to this version: one still on "
        "the earlier version works in tables of its own, and the 835 remittances, reports and claims it records there "
        "are not the practice's.");
    return text;
}

class PracticeFolderTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.ok())
            GTEST_SKIP();
        practice = std::make_unique<testsupport::PracticeFixture>(dir.path() + QStringLiteral("mnt/office/"));
        practice->addReceiver(QStringLiteral("DEMO01"), QStringLiteral("AVAILITY"), QStringLiteral("Sub1"));
        practice->setDataVersion(27);
        // The first workstation mounts the practice's folders as the fixture made them; the second has
        // them at other paths (its own copy, or the same share mounted elsewhere).
        first.dataFolder = practice->dataFolder;
        first.rootDataPath = practice->rootDataPath;
        second.dataFolder = dir.path() + QStringLiteral("home/clerk/practice/");
        second.rootDataPath = dir.path() + QStringLiteral("home/clerk/medidata/");
        for (RunValues *values : {&first, &second}) {
            QDir().mkpath(values->dataFolder);
            values->ReceiverCode = QStringLiteral("DEMO01");
            values->dictionaryPath = values->dataFolder + QStringLiteral("MWDDF.ADD");
        }
        environment.identifiers = {QStringLiteral("123456789C21P"), QStringLiteral("123456789C21T"), {}};
        environment.passwordSetting = QStringLiteral("tulkimer");
    }

    void TearDown() override { platform::db::folderschemas::usePracticeFolders({}, {}); }

    // The start of the program at a workstation; its messages.
    QStringList start(TdmQuery &dm, RunValues &values, const QString &home)
    {
        environment.appDataFolder = home + QStringLiteral("AppData/");
        environment.programFolder = home + QStringLiteral("Program/");
        const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
        EXPECT_TRUE(result.usable) << result.messages.join('|').toStdString();
        return result.messages;
    }

    // What the version before this one made at a workstation: the folder's tables under a schema named
    // after the folder's path there (the process knows no practice folders yet).
    void madeByTheEarlierVersion(const QString &folder, const QStringList &statements)
    {
        platform::db::folderschemas::usePracticeFolders({}, {});
        Connection c;
        c.openFolder(folder);
        for (const QString &sql : statements)
            c.execute(sql);
    }

    testsupport::IsolatedUser user;
    testsupport::PostgresPractice server;
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::PracticeFixture> practice;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};
    RunValues first, second;
    TdmQuery::Environment environment;
};

TEST_F(PracticeFolderTables, TwoWorkstationsAtDifferentPathsShareEveryFoldersTables)
{
    TdmQuery one(clock);
    EXPECT_TRUE(start(one, first, dir.path() + QStringLiteral("one/")).isEmpty());
    one.connCorvessa.execute(QStringLiteral(R"(CREATE TABLE "EDITRACKERCLAIMS" ("ClaimNumber" INTEGER))"));
    one.connCorvessa.execute(QStringLiteral(R"(INSERT INTO "EDITRACKERCLAIMS" ("ClaimNumber") VALUES (163))"));
    Connection list;
    list.openFolder(first.remittanceFolder());
    list.execute(QStringLiteral(R"(CREATE TABLE "EOBS" ("ID" INTEGER PRIMARY KEY, "FileName" VARCHAR(200)))"));
    list.execute(QStringLiteral(R"(INSERT INTO "EOBS" ("ID", "FileName") VALUES (1, 'EFT126294263.835'))"));
    Connection index;
    index.openFolder(first.reportsFolder);
    index.execute(QStringLiteral(R"(CREATE TABLE "ediFiles" ("FileName" VARCHAR(200)))"));
    index.execute(QStringLiteral(R"(INSERT INTO "ediFiles" ("FileName") VALUES ('R1.997'))"));

    // A remittance's work folder too.
    Connection work;
    work.openFolder(first.remittanceFolder() + QStringLiteral("1/"));
    work.execute(QStringLiteral(R"(CREATE TABLE "EOBHOLDER" ("EOBID" INTEGER))"));

    TdmQuery two(clock);
    EXPECT_TRUE(start(two, second, dir.path() + QStringLiteral("two/")).isEmpty());
    ASSERT_NE(second.ownTableFolder, first.ownTableFolder);
    ASSERT_NE(second.remittanceFolder(), first.remittanceFolder());
    EXPECT_EQ(rows(two.connCorvessa, QStringLiteral(R"(SELECT "ClaimNumber" FROM "EDITRACKERCLAIMS")")), QStringList{"163"});
    Connection theirList;
    theirList.openFolder(second.remittanceFolder());
    EXPECT_EQ(rows(theirList, QStringLiteral(R"(SELECT "ID", "FileName" FROM "EOBS")")), QStringList{"1 EFT126294263.835"});
    Connection theirIndex;
    theirIndex.openFolder(second.reportsFolder);
    EXPECT_EQ(rows(theirIndex, QStringLiteral(R"(SELECT "FileName" FROM "ediFiles")")), QStringList{"R1.997"});
    Connection theirWork;
    theirWork.openFolder(second.remittanceFolder() + QStringLiteral("1/"));
    EXPECT_TRUE(theirWork.tableExists(QStringLiteral("EOBHOLDER")));
    // Folders of other places stay apart.
    EXPECT_FALSE(theirIndex.tableExists(QStringLiteral("EOBS")));
    EXPECT_FALSE(theirList.tableExists(QStringLiteral("EDITRACKERCLAIMS")));
}

TEST_F(PracticeFolderTables, AnUpgradeTakesOverBothWorkstationsEarlierTablesAndLosesNothing)
{
    // Today's version at both workstations: each kept its own tables of each folder.
    const QString own1 = first.dataFolder + QStringLiteral("Tessaline/"), own2 = second.dataFolder + QStringLiteral("Tessaline/");
    const QString list1 = first.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/835/");
    const QString list2 = second.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/835/");
    const QString index1 = first.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/");
    const QString index2 = second.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/");
    const QString tracker = QStringLiteral(
        R"(CREATE TABLE "EDITRACKERCLAIMS" ("ChartNumber" VARCHAR(8), "ClaimNumber" INTEGER, "FileControlNumber" VARCHAR(20), "Done" BOOLEAN))");
    const QString trackerKey = QStringLiteral(
        R"(CREATE UNIQUE INDEX "EDITRACKERCLAIMS_PRIMARY" ON "EDITRACKERCLAIMS" ("ChartNumber", "ClaimNumber", "FileControlNumber"))");
    const QString versions = QStringLiteral(R"(CREATE TABLE "SchemaVersions" ("TableName" VARCHAR(64) NOT NULL PRIMARY KEY, "Version" INTEGER NOT NULL))");
    const QString eobs = QStringLiteral(R"(CREATE TABLE "EOBS" ("ID" INTEGER NOT NULL PRIMARY KEY, "FileName" VARCHAR(200)))");
    // Rules learnt at each workstation, looked up by their "PRIMARY" index: the same rule at both, and one
    // each only one of them learnt.
    const QString rules = QStringLiteral(R"(CREATE TABLE "APADJS" ("InsuranceCode" VARCHAR(10), "GroupCode" VARCHAR(2), "ReasonCode" VARCHAR(5), "Post" BOOLEAN))");
    const QString rulesKey = QStringLiteral(R"(CREATE INDEX "APADJS:PRIMARY" ON "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode"))");
    madeByTheEarlierVersion(own1, {rules, rulesKey, R"(INSERT INTO "APADJS" VALUES ('AET00', 'CO', '45', TRUE), ('AET00', 'PR', '1', FALSE))"});
    madeByTheEarlierVersion(own2, {rules, rulesKey, R"(INSERT INTO "APADJS" VALUES ('AET00', 'CO', '45', TRUE), ('HUM01', 'CO', '45', TRUE))"});
    madeByTheEarlierVersion(own1, {versions, tracker, trackerKey, R"(INSERT INTO "SchemaVersions" VALUES ('claimTracker', 2))",
                                   R"(INSERT INTO "EDITRACKERCLAIMS" VALUES ('A', 1, '101', TRUE), ('A', 2, '101', FALSE))",
                                   R"(CREATE TABLE "CVVerify" ("CLAIM" INTEGER))", R"(INSERT INTO "CVVerify" VALUES (1))"});
    madeByTheEarlierVersion(own2, {versions, tracker, trackerKey, R"(INSERT INTO "SchemaVersions" VALUES ('claimTracker', 2))",
                                   R"(INSERT INTO "EDITRACKERCLAIMS" VALUES ('A', 2, '101', FALSE), ('B', 3, '102', FALSE))",
                                   R"(CREATE TABLE "CVVerify" ("CLAIM" INTEGER))", R"(INSERT INTO "CVVerify" VALUES (3))"});
    madeByTheEarlierVersion(list1, {versions, eobs, R"(INSERT INTO "EOBS" VALUES (1, 'A.835'))",
                                    R"(CREATE TABLE "EOBS_NEXTID" ("NextID" INTEGER NOT NULL))", R"(INSERT INTO "EOBS_NEXTID" VALUES (2))"});
    madeByTheEarlierVersion(list2, {versions, eobs, R"(INSERT INTO "EOBS" VALUES (1, 'B.835'), (2, 'C.835'))",
                                    R"(CREATE TABLE "EOBS_NEXTID" ("NextID" INTEGER NOT NULL))", R"(INSERT INTO "EOBS_NEXTID" VALUES (3))"});
    // Each remittance's working tables, in a work folder named after its ID in the list.
    const QString holder = QStringLiteral(R"(CREATE TABLE "EOBHOLDER" ("FileName" VARCHAR(200), "EOBID" INTEGER))");
    madeByTheEarlierVersion(list1 + QStringLiteral("1/"), {holder, R"(INSERT INTO "EOBHOLDER" VALUES ('A.835', 1))"});
    madeByTheEarlierVersion(list2 + QStringLiteral("1/"), {holder, R"(INSERT INTO "EOBHOLDER" VALUES ('B.835', 1))"});
    madeByTheEarlierVersion(list2 + QStringLiteral("2/"), {holder, R"(INSERT INTO "EOBHOLDER" VALUES ('C.835', 2))"});
    madeByTheEarlierVersion(index1, {R"(CREATE TABLE "ediFiles" ("FileName" VARCHAR(200) NOT NULL, "Printed" BOOLEAN))",
                                     R"(CREATE UNIQUE INDEX "ediFiles_FILENAME" ON "ediFiles" ("FileName"))",
                                     R"(INSERT INTO "ediFiles" VALUES ('R1.997', TRUE))"});
    madeByTheEarlierVersion(index2, {R"(CREATE TABLE "ediFiles" ("FileName" VARCHAR(200) NOT NULL, "Printed" BOOLEAN))",
                                     R"(CREATE UNIQUE INDEX "ediFiles_FILENAME" ON "ediFiles" ("FileName"))",
                                     R"(INSERT INTO "ediFiles" VALUES ('R1.997', TRUE), ('R2.997', FALSE))",
                                     R"(CREATE TABLE "PAYERIDS" ("InsuranceCode" VARCHAR(10), "PayerID" VARCHAR(80)))",
                                     R"(INSERT INTO "PAYERIDS" VALUES ('AET00', '60054'))"});
    const QString keptOwn = platform::db::folderschemas::pathSchemaOf(own2);
    const QString keptList = platform::db::folderschemas::pathSchemaOf(list2);

    // The first workstation upgraded: its tables become the practice's as they were, and the clerk
    // learns that every workstation must be upgraded.
    TdmQuery one(clock);
    EXPECT_EQ(start(one, first, dir.path() + QStringLiteral("one/")), QStringList{upgradeEveryWorkstation()});
    EXPECT_EQ(rows(one.connCorvessa, QStringLiteral(R"(SELECT "CLAIM" FROM "CVVerify")")), QStringList{"1"});

    // The second: its rows go into the practice's tables where each row's key tells it apart; a folder
    // whose tables cannot be merged (another list under the same IDs) is kept whole, with the work
    // folders named after that list's IDs, and told; its last build is kept apart from the practice's.
    TdmQuery two(clock);
    const QStringList messages = start(two, second, dir.path() + QStringLiteral("two/"));
    const QString told = messages.join('\n');
    ASSERT_EQ(messages.size(), 5) << told.toStdString();
    EXPECT_TRUE(messages.contains(upgradeEveryWorkstation())) << told.toStdString();
    const QString ownMessage = messages.filter(own2).value(0);
    EXPECT_TRUE(ownMessage.contains(QLatin1String("CVVerify")) && ownMessage.contains(keptOwn)) << told.toStdString();
    const QString listMessage = messages.filter(list2 + QLatin1Char(' ')).value(0);
    EXPECT_TRUE(listMessage.contains(QLatin1String("rows of EOBS, EOBS_NEXTID "))) << told.toStdString();
    EXPECT_TRUE(listMessage.contains(keptList)) << told.toStdString();
    for (const QString &work : {list2 + QStringLiteral("1/"), list2 + QStringLiteral("2/")}) {
        EXPECT_TRUE(told.contains(work + QStringLiteral(" belong with those of ") + list2))
            << told.toStdString();
    }

    EXPECT_EQ(rows(two.connCorvessa, QStringLiteral(R"(SELECT "ChartNumber", "ClaimNumber", "Done" FROM "EDITRACKERCLAIMS" ORDER BY 2)")),
              (QStringList{"A 1 true", "A 2 false", "B 3 false"}));
    EXPECT_EQ(rows(two.connCorvessa, QStringLiteral(R"(SELECT "CLAIM" FROM "CVVerify")")), QStringList{"1"});
    EXPECT_EQ(rows(two.connCorvessa, QStringLiteral(R"(SELECT * FROM "APADJS" ORDER BY 1, 2)")),
              (QStringList{"AET00 CO 45 true", "AET00 PR 1 false", "HUM01 CO 45 true"}));
    EXPECT_EQ(rows(two.connCorvessa, QStringLiteral(R"(SELECT "TableName", "Version" FROM "SchemaVersions")")),
              QStringList{"claimTracker 2"});
    Connection list;
    list.openFolder(second.remittanceFolder());
    EXPECT_EQ(rows(list, QStringLiteral(R"(SELECT "ID", "FileName" FROM "EOBS")")), QStringList{"1 A.835"});
    EXPECT_EQ(rows(list, QStringLiteral(R"(SELECT "NextID" FROM "EOBS_NEXTID")")), QStringList{"2"});
    Connection work1, work2;
    work1.openFolder(second.remittanceFolder() + QStringLiteral("1/"));
    EXPECT_EQ(rows(work1, QStringLiteral(R"(SELECT "FileName" FROM "EOBHOLDER")")), QStringList{"A.835"});
    work2.openFolder(second.remittanceFolder() + QStringLiteral("2/"));
    EXPECT_FALSE(work2.tableExists(QStringLiteral("EOBHOLDER")));   // not the working tables of another list's 2
    Connection index;
    index.openFolder(second.reportsFolder);
    EXPECT_EQ(rows(index, QStringLiteral(R"(SELECT "FileName", "Printed" FROM "ediFiles" ORDER BY 1)")),
              (QStringList{"R1.997 true", "R2.997 false"}));
    EXPECT_EQ(rows(index, QStringLiteral(R"(SELECT "InsuranceCode", "PayerID" FROM "PAYERIDS")")), QStringList{"AET00 60054"});

    // What was kept is where the messages say, as it was; what was merged or moved is gone from there.
    Connection db;
    db.openPractice(second.dictionaryPath);
    const auto tablesOf = [&db](const QString &schema) {
        return rows(db, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                       "WHERE n.nspname = '%1' AND c.relkind = 'r' ORDER BY 1").arg(schema));
    };
    EXPECT_EQ(rows(db, QStringLiteral(R"(SELECT "ID", "FileName" FROM "%1"."EOBS" ORDER BY 1)").arg(keptList)),
              (QStringList{"1 B.835", "2 C.835"}));
    EXPECT_EQ(tablesOf(keptList), (QStringList{"EOBS", "EOBS_NEXTID", "SchemaVersions"}));
    EXPECT_EQ(rows(db, QStringLiteral(R"(SELECT "CLAIM" FROM "%1"."CVVerify")").arg(keptOwn)), QStringList{"3"});
    EXPECT_EQ(tablesOf(keptOwn), (QStringList{"CVVerify", "SchemaVersions"}));
    EXPECT_EQ(rows(db, QStringLiteral(R"(SELECT "FileName" FROM "%1"."EOBHOLDER")")
                           .arg(platform::db::folderschemas::pathSchemaOf(list2 + QStringLiteral("2/")))),
              QStringList{"C.835"});
    // The reports folder merged whole: nothing of the workstation's is left apart.
    EXPECT_TRUE(rows(db, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname = '%1'")
                             .arg(platform::db::folderschemas::pathSchemaOf(index2)))
                    .isEmpty());

    // Started again, nothing more to tell.
    TdmQuery again(clock);
    EXPECT_TRUE(start(again, second, dir.path() + QStringLiteral("two/")).isEmpty());
}

// Two workstations mapped one payer to different carriers: the practice's mapping stays, and the other
// workstation's list folder is kept apart and named, not merged into a second row for the same payer.
TEST_F(PracticeFolderTables, APayerMappedToAnotherCarrierAtEachWorkstationIsAConflict)
{
    const QString payerIds = QStringLiteral(
        R"(CREATE TABLE "PAYERIDS" ("InsuranceCode" VARCHAR(10), "PayerID" VARCHAR(80), "PayerSecondID" VARCHAR(80), )"
        R"("BPR10" VARCHAR(10), "BPR11" VARCHAR(9), "TRN03" VARCHAR(10), "TRN04" VARCHAR(30)))");
    const QStringList indexes{QStringLiteral(R"(CREATE INDEX "PAYERIDS:PRIMARY" ON "PAYERIDS" ("InsuranceCode"))"),
                              QStringLiteral(R"(CREATE INDEX "PAYERIDS:IDS" ON "PAYERIDS" ("PayerID", "PayerSecondID", "BPR10", "TRN03"))")};
    const QString index1 = first.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/");
    const QString index2 = second.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/");
    madeByTheEarlierVersion(index1, QStringList{payerIds} + indexes + QStringList{
        R"(INSERT INTO "PAYERIDS" VALUES ('TRI01', '99726', '', '1', '', '1999999999', ''), ('AET00', '60054', '', '', '', '', ''))"});
    madeByTheEarlierVersion(index2, QStringList{payerIds} + indexes + QStringList{
        R"(INSERT INTO "PAYERIDS" VALUES ('ZTRI01', '99726', '', '1', '', '1999999999', ''), ('AET00', '60054', '', '', '', '', ''))"});

    TdmQuery one(clock), two(clock);
    start(one, first, dir.path() + QStringLiteral("one/"));
    const QString told = start(two, second, dir.path() + QStringLiteral("two/")).join('\n');
    const QString kept = platform::db::folderschemas::pathSchemaOf(index2);
    EXPECT_TRUE(told.contains(QLatin1String("rows of PAYERIDS ")) && told.contains(kept)) << told.toStdString();

    Connection index;
    index.openFolder(second.reportsFolder);
    const QString mappings = QStringLiteral(R"(SELECT "InsuranceCode", "PayerID" FROM "PAYERIDS" ORDER BY 1)");
    EXPECT_EQ(rows(index, mappings), (QStringList{"AET00 60054", "TRI01 99726"}));
    Connection db;
    db.openPractice(second.dictionaryPath);
    EXPECT_EQ(rows(db, QStringLiteral(R"(SELECT "InsuranceCode", "PayerID" FROM "%1"."PAYERIDS" ORDER BY 1)").arg(kept)),
              (QStringList{"AET00 60054", "ZTRI01 99726"}));
}

// Names an earlier version's schema holds (a table's name here) reach the server's statements as
// libpq escapes them, whatever the server's standard_conforming_strings: a quote after a backslash
// ends no text, and no second statement runs.
TEST_F(PracticeFolderTables, APlantedNameRunsNothingWhateverTheServersQuoting)
{
    {
        Connection db;
        db.openPractice(first.dictionaryPath);
        db.execute(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
                       .arg(platform::db::quoteIdentifier(server.address().database)));
    }
    const QString planted = QStringLiteral(R"(T\'; CREATE TABLE public."PLANTED" ("X" INTEGER); --)");
    const QString own1 = first.dataFolder + QStringLiteral("Tessaline/"), own2 = second.dataFolder + QStringLiteral("Tessaline/");
    const QString table = platform::db::quoteIdentifier(planted);
    madeByTheEarlierVersion(own1, {QStringLiteral("CREATE TABLE %1 (\"A\" INTEGER)").arg(table),
                                   QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table)});
    // A column the practice's table has no place for: the folder is kept apart, its schema's comment
    // naming the table.
    madeByTheEarlierVersion(own2, {QStringLiteral("CREATE TABLE %1 (\"A\" INTEGER, \"B\" INTEGER)").arg(table),
                                   QStringLiteral("INSERT INTO %1 VALUES (2, 3)").arg(table)});

    TdmQuery one(clock), two(clock);
    start(one, first, dir.path() + QStringLiteral("one/"));
    const QString told = start(two, second, dir.path() + QStringLiteral("two/")).join('\n');
    EXPECT_TRUE(told.contains(planted)) << told.toStdString();

    Connection db;
    db.openPractice(second.dictionaryPath);
    EXPECT_TRUE(rows(db, QStringLiteral("SELECT relname FROM pg_class WHERE relname = 'PLANTED'")).isEmpty());
    const QStringList comment = rows(db, QStringLiteral("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = '%1'")
                                             .arg(platform::db::folderschemas::pathSchemaOf(own2)));
    ASSERT_EQ(comment.size(), 1);
    EXPECT_TRUE(comment.first().startsWith(QLatin1String("Kept apart")) && comment.first().endsWith(planted))
        << comment.first().toStdString();
}

}  // namespace
