#include "tests/support/BuildFixture.h"
#include "claims/builder/ClaimSelection.h"
#include "claims/builder/ClaimStatements.h"
#include "platform/db/Query.h"
#include "tests/support/PracticeFixture.h"

#include <QMap>
#include <QPair>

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

    // The claim whose first carrier has not answered is not written, and is named among the claims
    // not sent; the build goes on with the others.
    f.dm.connCorvessa.execute("DELETE FROM \"CVVerify\"");
    result = f.build("P", "S");
    EXPECT_FALSE(result.failed) << result.errors.toStdString();
    EXPECT_EQ(f.verifiedClaims(), QList<int>({5}));
    EXPECT_EQ(f.claimsNotSent(), QStringList{"6: it is waiting for its primary payer's answer"});
}

// The numbers of the claims taken up, read on their own, are those of the claims taken up with their
// joined rows, in a primary and a secondary build, a claim whose case and patient are missing included,
// and a secondary claim waiting for its first carrier's answer.
TEST_P(ClaimStatementsTest, NumbersOfTheClaimsTakenUpAreThoseReadWithTheirRows)
{
    BuildFixture f;
    f.practice.setDataVersion(GetParam());
    const QVariantMap secondary{{"Claim Status 1", "6"}, {"Claim Status 2", "1"}, {"Insurance Carrier 2", "INS02"},
                                {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "EDI01"}};
    f.addClaim(1, "AAA01", "EDI01");
    f.addClaim(2, "BBB01", "EDI01", "INS02", "PRV2");
    f.addClaim(3, "CCC01", "EDI01", "INS01", "PRV1", {{"Claim Status 1", "2"}});   // not ready
    f.addClaim(4, "DDD01", "EDI01", "INS01", "PRV1", {{"Case Number", 99}});      // no such case
    f.addClaim(5, "EEE01", "EDI01", "INS01", "PRV1", secondary);
    f.addClaim(6, "FFF01", "EDI01", "INS01", "PRV1", secondary);                   // not yet answered: named
    f.addClaim(7, "GGG01", "EDI01", "INS03", "PRV1", secondary);
    f.practice.insert("MWERC", {{"Chart Number", "EEE01"}, {"Claim Number", 5}});
    f.practice.insert("MWERC", {{"Chart Number", "GGG01"}, {"Claim Number", 7}});
    f.execute("DELETE FROM \"MWPAT\" WHERE \"Chart Number\" = 'GGG01'");

    for (const bool secondBuild : {false, true}) {
        SCOPED_TRACE(secondBuild ? "secondary" : "primary");
        ClaimSelection selection(f.dm.connDatapath, ClaimStatements::forDataVersion(GetParam()), f.settings);
        ClaimSelection::Request request;
        request.secondary = secondBuild;
        request.receiverCode = "EDI01";
        selection.compose(request);
        std::vector<int> withRows;
        for (const Row &row : selection.claimsTakenUp("EDI01"))
            withRows.push_back(row.integer("Claim Number"));
        EXPECT_EQ(withRows, secondBuild ? std::vector<int>({5, 6, 7}) : std::vector<int>({1, 2, 4}));
        EXPECT_EQ(selection.claimNumbersTakenUp("EDI01"), withRows);
    }
}

// The receiver's claims are grouped by carrier and provider once per receiver and each batch reads its own by number,
// a list at a time: a batch longer than one list, with claims of the other batches between its own,
// still sends each claim once, in the batch of its carrier and provider.
TEST(ClaimSelectionTest, BatchesLongerThanOneListKeepTheirCarrierAndProvider)
{
    BuildFixture f;
    const int claims = int(ClaimSelection::MaxClaimsPerStatement) + 40;
    QMap<int, QPair<QString, QString>> expected;
    for (int claim = 1; claim <= claims; ++claim) {
        // Most claims in one batch; every fifth to the other carrier, every seventh to the other provider.
        const QString carrier = claim % 5 == 0 ? "INS02" : "INS01";
        const QString provider = claim % 7 == 0 ? "PRV2" : "PRV1";
        f.addClaim(claim, QString("C%1").arg(claim, 5, 10, QChar('0')), "EDI01", carrier, provider);
        expected.insert(claim, {carrier, provider});
    }
    // Another receiver sharing the file: its claims are grouped anew.
    f.addReceiver("EDI02", {{"Submitter ID 1", "SUB1"}});
    f.addClaim(claims + 1, "OTHER", "EDI02", "INS02", "PRV2");
    expected.insert(claims + 1, {"INS02", "PRV2"});

    const ClaimFileBuilder::Result result = f.build("P", "P");
    ASSERT_FALSE(result.failed) << result.errors.toStdString();
    QMap<int, QPair<QString, QString>> sent;
    platform::db::Query q(f.dm.connCorvessa, "SELECT \"CLAIM\", \"INSURANCE\", \"PROVIDER\" FROM \"CVVerify\"");
    q.exec();
    while (q.next()) {
        EXPECT_FALSE(sent.contains(q.integer("CLAIM"))) << "claim " << q.integer("CLAIM") << " sent twice";
        sent.insert(q.integer("CLAIM"), {q.text("INSURANCE"), q.text("PROVIDER")});
    }
    EXPECT_EQ(sent, expected);
}

INSTANTIATE_TEST_SUITE_P(DataVersions, ClaimStatementsTest, ::testing::Values(23, 25, 27, 28));

}  // namespace
