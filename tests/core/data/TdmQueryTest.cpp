#include "tests/support/PracticeFixture.h"

#include "core/data/TdmQuery.h"
#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::PracticeFixture;

namespace {

class DataModuleCreate : public ::testing::Test {
protected:
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    PracticeFixture practice{dir.path()};
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};
    TdmQuery dm{clock};
    RunValues values;
    TdmQuery::Environment environment;
    int asked = 0;

    void SetUp() override
    {
        practice.setDataVersion(27);
        values.ReceiverCode = QStringLiteral("DEMO01");
        values.dataFolder = practice.dataFolder;
        values.dictionaryPath = practice.dictionaryPath;
        values.rootDataPath = practice.rootDataPath;
        environment.identifiers = {QStringLiteral("123456789C21P"), QStringLiteral("123456789C21T"), {}};
        environment.appDataFolder = dir.path() + QStringLiteral("AppData/");
        environment.programFolder = dir.path() + QStringLiteral("Program/");
        environment.passwordSetting = QStringLiteral("tulkimer");
    }

    void chooseOnAsk(const QString &code)
    {
        environment.chooseClearinghouse = [this, code] { ++asked; return code; };
    }
};

TEST_F(DataModuleCreate, FillsRunValuesAndMakesFolders)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("AVAILITY"), QStringLiteral("Sub1"));
    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);

    EXPECT_TRUE(result.usable);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join('|').toStdString();
    EXPECT_EQ(values.ClearinghouseCode, QStringLiteral("AVAILITY"));
    EXPECT_EQ(values.submitterId, QStringLiteral("Sub1"));
    EXPECT_EQ(values.submitterPassword, QStringLiteral("secret"));
    EXPECT_EQ(values.practiceUser, QStringLiteral("user"));
    EXPECT_EQ(values.practicePassword, QStringLiteral("tulkimer"));
    EXPECT_EQ(values.medisoftDataVersion, 27);
    EXPECT_EQ(values.workingFolder, environment.appDataFolder + QStringLiteral("Tessaline/AVAILITY_Sub1/"));
    EXPECT_EQ(values.localProductFolder, environment.appDataFolder + QStringLiteral("Tessaline/"));
    EXPECT_EQ(values.reportsFolder, practice.rootDataPath + QStringLiteral("Tessaline/AVAILITY_Sub1/"));
    EXPECT_EQ(values.productFolder, practice.rootDataPath + QStringLiteral("Tessaline/"));
    EXPECT_EQ(values.keyRingFolder, practice.rootDataPath + QStringLiteral("CorvessaEMC/"));
    EXPECT_EQ(values.ownTableFolder, practice.dataFolder + QStringLiteral("Tessaline/"));
    for (const QString &folder : {values.workingFolder, values.reportsFolder, values.eligibilityFolder(),
                                  values.remittanceFolder(), values.keyRingFolder, values.ownTableFolder})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(dm.connCorvessa.isOpen());
    EXPECT_EQ(asked, 0);
}

TEST_F(DataModuleCreate, MarkerFileUpperCasesThePasswordAndEmptySubmitterIsCorvessa)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"), QString());
    testsupport::writeFile(practice.dataFolder + QStringLiteral("tslnallcaps.txt"), "");
    dm.DataModuleCreate(values, environment);
    EXPECT_EQ(values.practicePassword, QStringLiteral("TULKIMER"));
    EXPECT_EQ(values.submitterId, QStringLiteral("CORVESSA"));
    EXPECT_TRUE(values.reportsFolder.endsWith(QStringLiteral("/ENS_CORVESSA/")));
}

TEST_F(DataModuleCreate, WarnsBelowDataVersion22)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"));
    for (const auto &[version, warned] : {std::pair{21, true}, std::pair{22, false}}) {
        practice.setDataVersion(version);
        TdmQuery module(clock);
        RunValues v = values;
        const TdmQuery::CreateResult result = module.DataModuleCreate(v, environment);
        EXPECT_EQ(result.messages.contains(QStringLiteral("This program will not work properly with this version of Medisoft.")), warned)
            << version;
        EXPECT_TRUE(result.usable);
    }
}

TEST_F(DataModuleCreate, AsksForTheClearinghouseAndWritesItsPresets)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QString());
    chooseOnAsk(QStringLiteral("AMGP_TX"));
    dm.DataModuleCreate(values, environment);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(values.ClearinghouseCode, QStringLiteral("AMGP_TX"));
    platform::db::Query row = dm.receivers.qryEDIReceiver(QStringLiteral("DEMO01"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text(QStringLiteral("Extra 1")), QStringLiteral("AMGP_TX"));
}

// The shipped presets hold placeholders: choosing AVAILITY writes none of them and says which to fill in.
TEST_F(DataModuleCreate, ChoosingAClearinghouseWithPlaceholdersSaysWhatToFillIn)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QString());
    chooseOnAsk(QStringLiteral("AVAILITY"));
    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
    ASSERT_EQ(result.messages.size(), 1) << result.messages.join('|').toStdString();
    EXPECT_TRUE(result.messages[0].contains(QStringLiteral("Interchange_SenderID"))) << result.messages[0].toStdString();
    platform::db::Query row = dm.receivers.qryEDIReceiver(QStringLiteral("DEMO01"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text(QStringLiteral("Extra 1")), QStringLiteral("AVAILITY"));
    EXPECT_EQ(row.text(QStringLiteral("Interchange_SenderID")), QString());
}

TEST_F(DataModuleCreate, CancelledChoiceLeavesTheCodeEmpty)
{
    chooseOnAsk(QString());   // no receiver row at all: asked as well
    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(values.ClearinghouseCode.isEmpty());
    EXPECT_EQ(values.submitterId, QStringLiteral("CORVESSA"));
    EXPECT_EQ(values.reportsFolder, practice.rootDataPath + QStringLiteral("Tessaline/_CORVESSA/"));
    EXPECT_TRUE(result.usable);
}

TEST_F(DataModuleCreate, MissingDatabaseShowsItsErrorAndMakesNothing)
{
    values.dataFolder = dir.path() + QStringLiteral("Elsewhere/");
    values.dictionaryPath = values.dataFolder + QStringLiteral("MWDDF.ADD");
    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
    EXPECT_FALSE(result.usable);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_FALSE(result.messages.first().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(values.dataFolder));
    EXPECT_TRUE(values.reportsFolder.isEmpty());
    EXPECT_TRUE(values.practiceUser.isEmpty());
}

TEST_F(DataModuleCreate, NamesThatCannotBeFolderNamesDisableTheActivities)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"), QStringLiteral("../../etc"));
    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
    EXPECT_FALSE(result.usable);
    EXPECT_TRUE(result.messages.contains(QStringLiteral("The submitter ID \"../../etc\" cannot be used in a folder name.")));
    EXPECT_TRUE(values.reportsFolder.isEmpty());
    EXPECT_TRUE(values.workingFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(practice.rootDataPath + QStringLiteral("etc")));

    RunValues slashCode = values;
    slashCode.ReceiverCode = QStringLiteral("A/B");
    TdmQuery module(clock);
    EXPECT_TRUE(module.DataModuleCreate(slashCode, environment)
                    .messages.contains(QStringLiteral("The receiver code \"A/B\" cannot be used in a file name.")));
}

TEST_F(DataModuleCreate, CanTransmitOnlyLimitsMcsi)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"));
    dm.DataModuleCreate(values, environment);
    EXPECT_TRUE(dm.CanTransmit(QStringLiteral("ENS")));
    EXPECT_FALSE(dm.CanTransmit(QStringLiteral("MCSI")));   // no charge at all
    practice.insert(QStringLiteral("MWTRN"), {{"Transaction Type", "A"}, {"Date From", QDate(2006, 12, 29)}});
    EXPECT_TRUE(dm.CanTransmit(QStringLiteral("MCSI")));
    practice.insert(QStringLiteral("MWTRN"), {{"Transaction Type", "A"}, {"Date From", QDate(2006, 12, 30)}});
    EXPECT_FALSE(dm.CanTransmit(QStringLiteral("MCSI")));
}

}  // namespace

// Killed between moving the old reports folder aside and moving the restored one in: the start puts the
// old folder back, says so, and removes the copies, rather than making an empty reports folder.
TEST_F(DataModuleCreate, PutsBackAReportsFolderThatAKilledRestoreLeftAside)
{
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"));
    const QString reports = practice.rootDataPath + QStringLiteral("Tessaline/ENS_SUB1");
    testsupport::writeFile(reports + QStringLiteral(".old-1765990000000/ediFiles.db"), "index rows");
    testsupport::writeFile(reports + QStringLiteral(".old-1765990000000/835/ERA0001.835"), "ISA*01~");
    testsupport::writeFile(reports + QStringLiteral(".restore-Ab12Cd/ediFiles.db"), "partly restored");

    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
    EXPECT_TRUE(result.usable);
    EXPECT_EQ(result.messages, QStringList{QStringLiteral("A restore of %1 was cut short before it was finished. It was "
                                                          "undone: the folder holds what it held before the restore.")
                                               .arg(reports)});
    EXPECT_EQ(testsupport::readFile(reports + QStringLiteral("/ediFiles.db")), "index rows");
    EXPECT_EQ(testsupport::readFile(reports + QStringLiteral("/835/ERA0001.835")), "ISA*01~");
    EXPECT_EQ(QDir(practice.rootDataPath + QStringLiteral("Tessaline")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("ENS_SUB1"), QStringLiteral("ENS_SUB1.lock")}));
}

// What a server says is told as it said it: a login without SELECT on the receivers' table is refused,
// not "in use", and the start does not wait for a lock that is not there.
TEST(DataModuleCreateOnAServer, ARefusalIsToldAsTheServerSaidItNotAsInUse)
{
    testsupport::IsolatedUser user;
    testsupport::PostgresPractice server;
    if (!server.ok())
        GTEST_SKIP();
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("AVAILITY"), QStringLiteral("Sub1"));
    practice.setDataVersion(27);
    server.useLoginRefusedOn(practice.db, QStringLiteral("MWECR"));

    RunValues values;
    values.ReceiverCode = QStringLiteral("DEMO01");
    values.dataFolder = practice.dataFolder;
    values.dictionaryPath = practice.dictionaryPath;
    values.rootDataPath = practice.rootDataPath;
    TdmQuery::Environment environment;
    environment.appDataFolder = dir.path() + QStringLiteral("AppData/");
    environment.programFolder = dir.path() + QStringLiteral("Program/");
    environment.passwordSetting = QStringLiteral("tulkimer");
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};
    TdmQuery dm(clock);
    const TdmQuery::CreateResult result = dm.DataModuleCreate(values, environment);
    EXPECT_FALSE(result.practiceBusy);
    EXPECT_FALSE(result.usable);
    ASSERT_EQ(result.messages.size(), 1) << result.messages.join('|').toStdString();
    EXPECT_TRUE(result.messages.front().contains(QLatin1String("permission denied for table MWECR")))
        << result.messages.front().toStdString();
    EXPECT_FALSE(result.messages.front().contains(QLatin1String("Another workstation")));
    // Nothing holds the practice: a start waiting for it would wait for ever.
    EXPECT_TRUE(TdmQuery::practiceFree(values));
}

TEST(DatabaseErrors, OnlyALockIsInUse)
{
    using platform::db::Error;
    // The server's SQLSTATEs, whatever their digits: only lock_not_available is a lock.
    for (const char *code : {"42501", "22021", "22022", "42P01", "23505", "40001", "08006"})
        EXPECT_FALSE(Error(QStringLiteral("x"), QString::fromLatin1(code), Error::Source::Server).isBusy()) << code;
    EXPECT_TRUE(Error(QStringLiteral("x"), QStringLiteral("55P03"), Error::Source::Server).isBusy());
    // SQLite's BUSY and LOCKED in their extended forms; nothing else.
    for (const char *code : {"5", "261", "517", "773", "6", "262", "518"})
        EXPECT_TRUE(Error(QStringLiteral("x"), QString::fromLatin1(code), Error::Source::Sqlite).isBusy()) << code;
    for (const char *code : {"1", "8", "14", "26", "1555", "2067"})
        EXPECT_FALSE(Error(QStringLiteral("x"), QString::fromLatin1(code), Error::Source::Sqlite).isBusy()) << code;
    // A code passed on without its source is read by its shape.
    EXPECT_FALSE(Error(QStringLiteral("x"), QStringLiteral("42501")).isBusy());
    EXPECT_TRUE(Error(QStringLiteral("x"), QStringLiteral("517")).isBusy());
    EXPECT_TRUE(Error(QStringLiteral("x"), QStringLiteral("23505"), Error::Source::Server).isUniqueViolation());
    EXPECT_TRUE(Error(QStringLiteral("x"), QStringLiteral("2067"), Error::Source::Sqlite).isUniqueViolation());
    EXPECT_FALSE(Error(QStringLiteral("x"), QStringLiteral("2067"), Error::Source::Server).isUniqueViolation());
}
