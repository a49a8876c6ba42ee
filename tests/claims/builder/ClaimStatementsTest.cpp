#include "tests/support/BuildFixture.h"
#include "claims/builder/ClaimStatements.h"
#include "platform/db/Query.h"
#include "tests/support/PracticeFixture.h"

#include <gtest/gtest.h>

using testsupport::PracticeFixture;
using testsupport::BuildFixture;

namespace {

class ClaimStatementsTest : public ::testing::TestWithParam<int> {};

// Every statement of every version runs on the practice schema.
TEST_P(ClaimStatementsTest, RunOnThePracticeDatabase)
{
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    const ClaimStatements s = ClaimStatements::forDataVersion(GetParam());
    for (const QStringList *lines : {&s.mmoReceivers, &s.mmoInsurance, &s.mmoInsurance2, &s.mmoProvider,
                                     &s.mmoProvider2, &s.mmoClaim, &s.mmoClaim2, &s.mmoClaimGroups, &s.mmoClaimGroups2,
                                     &s.mmoTakenUp, &s.mmoTakenUp2}) {
        SCOPED_TRACE(lines->join('\n').toStdString());
        EXPECT_NO_THROW(platform::db::Query(practice.db, lines->join('\n')).exec());
    }
}

// Each data version's statements select the claims to send: the ready claims of the receiver in a
// primary build, the claims the first carrier answered in a secondary one, and none of the others.
TEST_P(ClaimStatementsTest, SelectTheClaimsToSend)
{
    BuildFixture f;
    f.run.medisoftDataVersion = GetParam();
    f.practice.setDataVersion(GetParam());
    f.addReceiver("OTH", {}, "OTHER.EXE");
    const QVariantMap secondary{{"Claim Status 1", "6"}, {"Claim Status 2", "1"}, {"Insurance Carrier 2", "INS02"},
                                {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "EDI01"}};
    f.addClaim(1, "AAA01", "EDI01");
    f.addClaim(2, "BBB01", "EDI01", "INS02", "PRV2");
    f.addClaim(3, "CCC01", "EDI01", "INS01", "PRV1", {{"Claim Status 1", "2"}});   // not ready
    f.addClaim(4, "DDD01", "OTH");                                                 // another program's receiver
    f.addClaim(5, "EEE01", "EDI01", "INS01", "PRV1", secondary);
    f.addClaim(6, "FFF01", "EDI01", "INS01", "PRV1", secondary);                   // not yet answered
    f.practice.insert("MWERC", {{"Chart Number", "EEE01"}, {"Claim Number", 5}});

    ClaimFileBuilder::Result result = f.build("P", "P");
    EXPECT_FALSE(result.failed) << result.errors.toStdString();
    EXPECT_EQ(f.verifiedClaims(), QList<int>({1, 2}));

    f.dm.connCorvessa.execute("DELETE FROM \"CVVerify\"");
    result = f.build("P", "S");
    EXPECT_FALSE(result.failed) << result.errors.toStdString();
    EXPECT_EQ(f.verifiedClaims(), QList<int>({5}));
}

INSTANTIATE_TEST_SUITE_P(DataVersions, ClaimStatementsTest, ::testing::Values(23, 25, 27, 28));

}  // namespace
