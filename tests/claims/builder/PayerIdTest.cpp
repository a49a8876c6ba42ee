// The payer ID that the professional file carries for each payer, and the payer's ordering-provider
// switch: from data version 27 the claims payer IDs (the secondary one in a secondary build when it
// is set) and the payer's own switch; below 27 the "EMC Payor Number", the switch left alone.
#include "tests/support/BuildFixture.h"

#include "claims/builder/BuildProgress.h"
#include "claims/builder/LoopWriters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::BuildFixture;

namespace {

// Notes, per billing-provider batch, the payer's carrier code, the payer ID and the switch.
class PayerRecorder final : public LoopWriters {
public:
    explicit PayerRecorder(QStringList &seen) : seen_(seen) {}
    void writeBillingProvider(BuildState &state, const CurrentRows &rows) override
    {
        seen_ << QStringLiteral("%1:%2:%3").arg(rows.payer.text("InsuranceCarrier"), state.PayerID,
                                                state.sendOrderingProvider ? "ordering" : "-");
    }
    void writeClaim(BuildState &, const CurrentRows &, const Row &) override {}

private:
    QStringList &seen_;
};

struct PayerCase {
    const char *name;
    int dataVersion;
    const char *sequence;
    const char *expected;   // one "carrier:payer ID:switch" per payer, in payer order
    const char *errors = "";
};

void PrintTo(const PayerCase &c, std::ostream *os) { *os << c.name; }

// INS01: primary 12345, secondary 54321, EMC Payor Number 11111, sends the ordering provider;
// INS02: primary 67890, no secondary, 22222, does not; INS03: only a secondary 99999, 33333, does.
const PayerCase kCases[] = {
    // Without a primary claims payer ID INS03 is no payer of a primary build from 27 on: its claim
    // is named.
    {"v28 primary", 28, "P", "INS01:12345:ordering INS02:67890:-",
     "Claim 3 (chart CH3) was not sent: its insurance carrier INS03 has no payer ID.\n"},
    {"v28 secondary takes the secondary ID when set", 28, "S", "INS01:54321:ordering INS02:67890:- INS03:99999:ordering"},
    {"v27 is the first version of the claims payer IDs", 27, "S", "INS01:54321:ordering INS02:67890:- INS03:99999:ordering"},
    {"v26 EMC Payor Number, switch untouched", 26, "S", "INS01:11111:- INS02:22222:- INS03:33333:-"},
    {"v26 primary", 26, "P", "INS01:11111:- INS02:22222:- INS03:33333:-"},
};

class PayerIdTest : public ::testing::TestWithParam<PayerCase> {};

TEST_P(PayerIdTest, EachPayerGetsItsIdAndSwitch)
{
    const PayerCase &c = GetParam();
    BuildFixture f;
    f.run.medisoftDataVersion = c.dataVersion;
    f.practice.setDataVersion(c.dataVersion);
    f.execute(R"(UPDATE "MWINS" SET "SendOrderingProvider" = :on WHERE "Code" = 'INS01')", {{":on", true}});
    f.execute(R"(UPDATE "MWINS" SET "SendOrderingProvider" = :off WHERE "Code" = 'INS02')", {{":off", false}});
    f.practice.insert("MWINS", {{"Code", "INS03"}, {"Name", "Cove Care"}, {"Type", "Commercial"},
                                {"EMC Payor Number", "33333"}, {"SecondaryClaimsPayerID", "99999"},
                                {"SendOrderingProvider", true}});
    const bool secondary = QLatin1String(c.sequence) == QLatin1String("S");
    int claim = 0;
    for (const char *carrier : {"INS01", "INS02", "INS03"}) {
        ++claim;
        const QString chart = QStringLiteral("CH%1").arg(claim);
        if (secondary) {
            // Answered by the first carrier, now due from `carrier` as the second one.
            f.addClaim(claim, chart, "EDI01", "INS02", "PRV1",
                       {{"Claim Status 1", "6"}, {"Claim Status 2", "1"}, {"Insurance Carrier 2", carrier},
                        {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "EDI01"}});
            f.practice.insert("MWERC", {{"Chart Number", chart}, {"Claim Number", claim}});
        } else {
            f.addClaim(claim, chart, "EDI01", carrier);
        }
    }

    QStringList seen;
    ClaimFileBuilder builder(f.dm, f.run, f.clock, QStringLiteral("4.0.0.0"), f.settings,
                             [&seen](const BuildState &) { return std::make_unique<PayerRecorder>(seen); });
    NoBuildProgress progress;
    const ClaimFileBuilder::Result result = builder.BuildAnsiFile(
        {BuildFixture::emptyFilters(), f.run.ClearinghouseCode, QStringLiteral("P"), QString::fromLatin1(c.sequence), false},
        ClaimOptions::defaults(), progress);
    EXPECT_EQ(result.errors, QString::fromLatin1(c.errors));

    EXPECT_EQ(seen.join(QLatin1Char(' ')), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, PayerIdTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PayerCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

}  // namespace
