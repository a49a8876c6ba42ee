#include "claims/builder/FileWriteFailure.h"
#include "tests/support/BuildFixture.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::BuildFixture;

namespace {

class ClaimFileBuilderTest : public ::testing::Test {
protected:
    BuildFixture f;
};

QStringList filters(std::initializer_list<std::pair<int, const char *>> set)
{
    QStringList list = BuildFixture::emptyFilters();
    for (const auto &[index, text] : set)
        list[index] = QString::fromUtf8(text);
    return list;
}

TEST_F(ClaimFileBuilderTest, FiltersSelectTheClaims)
{
    f.addClaim(1, "AAA01", "EDI01");
    f.addClaim(2, "BBB01", "EDI01", "INS01", "PRV2", {{"Billing Code", "B"}});
    f.addClaim(3, "CCC01", "EDI01", "INS02", "PRV1", {{"Billing Code", "C"}});
    f.addClaim(4, "O'NEIL", "EDI01");
    struct Case {
        QStringList filters;
        QList<int> claims;
    };
    const Case cases[] = {
        {BuildFixture::emptyFilters(), {1, 2, 3, 4}},
        {filters({{0, "BBB01"}, {1, "CCC01"}}), {2, 3}},
        {filters({{2, "2"}, {3, "3"}}), {2, 3}},
        {filters({{4, "PRV2"}, {5, "PRV2"}}), {2}},
        {filters({{6, "B"}, {7, "B"}}), {2}},
        {filters({{8, "02/03/2024"}, {9, "02/04/2024"}}), {2, 3}},   // created on the claim number + 1
        {filters({{0, "O'NEIL"}, {1, "O'NEIL"}}), {4}},                // a quote is only text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filters.join('|').toStdString());
        f.dm.connCorvessa.execute("DELETE FROM \"CVVerify\"");
        const ClaimFileBuilder::Result result = f.build("P", "P", c.filters);
        EXPECT_FALSE(result.failed) << result.errors.toStdString();
        EXPECT_EQ(f.verifiedClaims(), c.claims);
    }
}

TEST_F(ClaimFileBuilderTest, AFilterListOfAnotherLengthIsRefused)
{
    f.addClaim(1, "AAA01", "EDI01");
    EXPECT_THROW(f.build("P", "P", QStringList(10, QString())), std::invalid_argument);
    EXPECT_THROW(f.build("P", "P", filters({{2, "12a"}})), FilterError);
    EXPECT_EQ(f.verifiedClaims(), QList<int>());
}

TEST_F(ClaimFileBuilderTest, BatchIgnoresTheStatusAndThcicDropsIt)
{
    f.addClaim(1, "AAA01", "EDI01", "INS01", "PRV1", {{"Batch Number 1", 7}, {"Claim Status 1", "2"}});
    f.addClaim(2, "BBB01", "EDI01", "INS01", "PRV1", {{"Claim Status 1", "2"}});
    f.addClaim(3, "CCC01", "EDI01");
    f.build("P", "P", filters({{10, "7"}}));
    EXPECT_EQ(f.verifiedClaims(), QList<int>({1}));

    f.dm.connCorvessa.execute("DELETE FROM \"CVVerify\"");
    ClaimOptions thcic = ClaimOptions::defaults();
    thcic.thcic = true;
    f.build("P", "P", BuildFixture::emptyFilters(), thcic);
    EXPECT_EQ(f.verifiedClaims(), QList<int>({1, 2, 3}));
}

TEST_F(ClaimFileBuilderTest, SecondaryBuildSelectsClaimsTheFirstCarrierAnswered)
{
    const QVariantMap secondary{{"Claim Status 1", "6"}, {"Claim Status 2", "1"}, {"Insurance Carrier 2", "INS02"},
                                {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "EDI01"}};
    f.addClaim(1, "AAA01", "EDI01", "INS01", "PRV1", secondary);
    f.addClaim(2, "BBB01", "EDI01", "INS01", "PRV1", secondary);   // no answer of the first carrier: held back
    f.addClaim(3, "CCC01", "EDI01");                                // primary, not yet answered
    f.practice.insert("MWERC", {{"Chart Number", "AAA01"}, {"Claim Number", 1}});
    const ClaimFileBuilder::Result result = f.build("P", "S");
    EXPECT_FALSE(result.failed) << result.errors.toStdString();
    EXPECT_FALSE(result.fileName.isEmpty());
    EXPECT_EQ(f.verifiedClaims(), QList<int>({1}));
    EXPECT_EQ(f.claimsNotSent(), QStringList{"2: it is waiting for its primary payer's answer"});
}

TEST_F(ClaimFileBuilderTest, ReceiversShareAFileByClaimType)
{
    f.addReceiver("EDI02", {{"Submitter ID 2", "SUB2"}});   // a P2PLINK receiver sends this ID
    f.addReceiver("UB1", {{"Extra 3", "UB04"}});
    f.addReceiver("UB2", {{"Extra 3", "ub92"}});
    f.addReceiver("ONE", {{"Extra 3", "single"}, {"Submitter ID 1", "SUB1"}});
    f.addReceiver("OTH", {{"Extra 3", "UB92"}}, "OTHER.EXE");
    int claim = 0;
    for (const char *receiver : {"EDI01", "EDI02", "UB1", "UB2", "ONE", "OTH"}) {
        ++claim;
        f.addClaim(claim, QStringLiteral("C%1").arg(claim), receiver);
    }

    struct Case {
        const char *ownReceiver;
        const char *clearinghouse;
        const char *extra1;
        const char *claimType;
        QStringList receivers;
    };
    const Case cases[] = {
        {"EDI01", "GATEWAYEDI", "RCV01", "P", {"EDI01", "EDI02"}},
        {"EDI01", "GATEWAYEDI", "RCV01", "I", {"UB1", "UB2"}},
        {"ONE", "GATEWAYEDI", "RCV01", "P", {"ONE"}},
        {"EDI01", "TMHP", "RCV01", "P", {"EDI01"}},
        {"EDI02", "P2PLINK", "RCV01", "P", {"EDI02"}},
        {"EDI01", "GATEWAYEDI", "AMGP_TX", "P", {"EDI01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ownReceiver) + " " + c.clearinghouse + " " + c.claimType);
        f.run.ReceiverCode = c.ownReceiver;
        f.run.ClearinghouseCode = c.clearinghouse;
        f.setReceiver(c.ownReceiver, "Extra 1", c.extra1);
        f.dm.connCorvessa.execute("DELETE FROM \"CVVerifyRec\"");
        const ClaimFileBuilder::Result result = f.build(c.claimType, "P");
        EXPECT_EQ(f.verifiedReceivers(), c.receivers) << result.errors.toStdString();
        f.setReceiver(c.ownReceiver, "Extra 1", "RCV01");
    }
}

TEST_F(ClaimFileBuilderTest, ABuildWithErrorsLeavesNoFileAndPutsTheMessagesFirst)
{
    f.addClaim(1, "AAA01", "EDI01");
    f.execute("UPDATE \"MWPRA\" SET \"Phone\" = '8005550100'");
    const ClaimFileBuilder::Result result = f.build();
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.fileName.isEmpty());
    EXPECT_TRUE(QDir(f.run.workingFolder).isEmpty());
    EXPECT_TRUE(result.outputText.startsWith(
        "This practice does not have a phone number in Practice Information. It is a required element.\nISA*"));
    EXPECT_TRUE(result.replacesOutput);
}

TEST_F(ClaimFileBuilderTest, AProviderWithoutClaimsListsTheCasesWithoutAValidInsured)
{
    f.addClaim(1, "AAA01", "EDI01");
    f.addClaim(2, "BBB01", "EDI01", "INS01", "PRV2");
    f.execute("UPDATE \"MWCAS\" SET \"Insured #1\" = NULL WHERE \"Case Number\" = 2");
    const ClaimFileBuilder::Result result = f.build();
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.errors, "Problem in claim query, no claims were found.\r\n"
                             "Make sure the following Case(s) have/has a valid \"Insured #1\"\n"
                             "BBB01 : 2 : BLANK\n"
                             "Claim 2 (chart BBB01) was not sent: its case names no insured for insurance 1.\n");
}

TEST_F(ClaimFileBuilderTest, AFailureWhileWritingDeletesThePartlyWrittenFile)
{
    f.addClaim(1, "AAA01", "EDI01");
    f.addClaim(2, "BBB01", "EDI01");
    f.failAtClaim = 2;
    const ClaimFileBuilder::Result result = f.build();
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.fileName.isEmpty());
    EXPECT_TRUE(QDir(f.run.workingFolder).isEmpty());
    EXPECT_EQ(result.errors, "\n\rDatabaseError Column not found: Frequency_Type\n");
    EXPECT_FALSE(result.replacesOutput);
}

// A working folder on a disk with no room left: the build says that the disk or folder is full and
// where, not only what the system said ("Unknown error"), and leaves no claim file.
TEST_F(ClaimFileBuilderTest, AFullDiskIsToldAsFullWithItsFolder)
{
    const testsupport::SmallDisk disk("64k");
    if (!disk.error().isEmpty())
        GTEST_SKIP() << disk.error().toStdString();
    const QString folder = disk.path() + "work/";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile filler(disk.path() + "filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    f.run.workingFolder = folder;
    for (int claim = 1; claim <= 40; ++claim)
        f.addClaim(claim, QStringLiteral("C%1").arg(claim, 4, 10, QLatin1Char('0')), "EDI01");
    const ClaimFileBuilder::Result result = f.build();
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.errors.contains("FileWriteError The disk or folder " + QDir::cleanPath(folder) + " is full"))
        << result.errors.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// What the system said stays the message when the disk has room (a folder without the right to write).
TEST(FileWriteFailure, AFullDiskIsSaidSoAndOtherReasonsStandAsGiven)
{
    EXPECT_EQ(fileWriteFailure("Permission denied", QDir::tempPath()), "Permission denied");
    EXPECT_TRUE(fileWriteFailure("No space left on device", "/claims/out/")
                    .startsWith("The disk or folder /claims/out is full, so the claim file could not be written there "
                                "(No space left on device)"));
}

TEST_F(ClaimFileBuilderTest, AReceiverFileNameThatIsNoSingleFileNameIsRefused)
{
    f.addClaim(1, "AAA01", "EDI01");
    f.run.ClearinghouseCode = "ZIRMED";
    f.setReceiver("EDI01", "FileName", "../../etc/claims");
    const ClaimFileBuilder::Result result = f.build();
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.errors.startsWith("The claim file name \"../../etc/claims_406550829.CLP\""));
    EXPECT_TRUE(QDir(f.run.workingFolder).isEmpty());
    EXPECT_TRUE(QDir(f.dir.path() + "etc").exists() == false);
}

TEST_F(ClaimFileBuilderTest, ACleanBuildHandsBackThePathInTheWorkingFolderUnderANameOfItsOwn)
{
    f.addClaim(1, "AAA01", "EDI01");
    const ClaimFileBuilder::Result result = f.build();
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.fileName, f.run.workingFolder + "406550829.837");
    EXPECT_TRUE(QFile::exists(result.fileName));
    EXPECT_TRUE(result.outputText.isEmpty());

    // A second build in the same second keeps the first one's file: it takes the name and number of
    // the next second, in the same form.
    const QByteArray first = testsupport::readFile(result.fileName);
    const ClaimFileBuilder::Result again = f.build();
    EXPECT_EQ(again.fileName, f.run.workingFolder + "406550830.837");
    EXPECT_EQ(testsupport::readFile(result.fileName), first);
    EXPECT_TRUE(testsupport::readFile(again.fileName).contains("*406550830*"));
    EXPECT_EQ(ClaimFileBuilder::progressLabel("I", "S"), "Institutional ANSI (UB92) Secondary");
    EXPECT_EQ(ClaimFileBuilder::progressLabel("X", "P"), "-- Primary");
}

}  // namespace
