#include "Golden.h"
#include "claims/builder/ClaimStatements.h"
#include "platform/db/Query.h"
#include "tests/core/data/PracticeFixture.h"

#include <gtest/gtest.h>

namespace {

class ClaimStatementsTest : public ::testing::TestWithParam<int> {};

// The statements of each data version as a whole, so any change to one is seen.
TEST_P(ClaimStatementsTest, MatchTheirSnapshot)
{
    const int version = GetParam();
    expectGolden(QStringLiteral("statements/version-%1.sql").arg(version),
                 ClaimStatements::forDataVersion(version).listing().toUtf8());
}

// Every statement of every version runs on the practice schema.
TEST_P(ClaimStatementsTest, RunOnThePracticeDatabase)
{
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    const ClaimStatements s = ClaimStatements::forDataVersion(GetParam());
    for (const QStringList *lines : {&s.mmoReceivers, &s.mmoInsurance, &s.mmoInsurance2, &s.mmoProvider,
                                     &s.mmoProvider2, &s.mmoClaim, &s.mmoClaim2}) {
        SCOPED_TRACE(lines->join('\n').toStdString());
        EXPECT_NO_THROW(platform::db::Query(practice.db, lines->join('\n')).exec());
    }
}

INSTANTIATE_TEST_SUITE_P(DataVersions, ClaimStatementsTest, ::testing::Values(23, 25, 27, 28));

TEST(ClaimStatements, ChangeWithTheDataVersionWhereTheLayoutChanges)
{
    const ClaimStatements v23 = ClaimStatements::forDataVersion(23);
    const ClaimStatements v28 = ClaimStatements::forDataVersion(28);
    EXPECT_EQ(v23.mmoClaim, ClaimStatements::base().mmoClaim);
    EXPECT_TRUE(v23.mmoClaim.contains(" pat.\"Middle Initial\" pMiddleInitial,"));
    EXPECT_TRUE(v28.mmoClaim2.contains(" gua.\"Middle Name\" gMiddleInitial,"));
    // Later insertions come first, at the third line.
    EXPECT_EQ(v28.mmoClaim.at(2), " cas.\"Contract Version Identifier\",");
    EXPECT_EQ(ClaimStatements::forDataVersion(25).mmoClaim.at(2), " cas.\"Other_Provider\",");
    EXPECT_TRUE(v23.mmoProvider.contains(" mwpcl.\"National Provider Identifier\" GroupNPI,"));
    EXPECT_FALSE(v28.mmoProvider.join('\n').contains("GroupNPI"));
    EXPECT_TRUE(v28.mmoInsurance2.last().contains("SecondaryClaimsPayerID"));
}

}  // namespace
