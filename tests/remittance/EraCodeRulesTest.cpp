#include "remittance/era/EraCodeRules.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Code sources kept in memory; counts the rule look-ups.
class FakeSources final : public EraCodeSources {
public:
    QString adjustmentReasonDescription(const QString &code) override
    {
        return code == QLatin1String("45") ? QStringLiteral("Fee schedule") : QString();
    }
    QString remarkDescription(const QString &code) override
    {
        return code == QLatin1String("N130") ? QStringLiteral("Plan rules") : QString();
    }
    std::optional<EraAdjustmentRule> adjustmentRule(const QString &ins, const QString &group, const QString &reason) override
    {
        ++ruleLookups;
        for (const EraAdjustmentRule &r : stored) {
            if (r.insuranceCode == ins && r.groupCode == group && r.reasonCode == reason)
                return r;
        }
        return std::nullopt;
    }
    bool remarkRuleExists(const QString &, const QString &, const QString &remark) override
    {
        return remark == QLatin1String("M15");
    }
    EraInsuranceDefaults insuranceDefaults(const QString &) override { return defaults; }

    std::vector<EraAdjustmentRule> stored;
    EraInsuranceDefaults defaults;
    int ruleLookups = 0;
};

Era835Adjustment lineAdjustment(const char *group, const char *reason)
{
    Era835Adjustment a;
    a.id2100 = 1;
    a.id2110 = 1;
    a.groupCode = QString::fromLatin1(group);
    a.reasonCode = QString::fromLatin1(reason);
    return a;
}

}  // namespace

TEST(EraCodeRules, DefaultRuleOfANewPair)
{
    struct Case {
        const char *group, *reason;
        EraInsuranceDefaults defaults;
        std::optional<EraAdjustmentRule> stored;
        bool added;              // a default rule is added
        const char *code;        // its adjustment code
        bool apply, zero, reversal;   // the remittance's rule
    } cases[] = {
        {"CO", "45", {"DED", "WO"}, {}, true, "WO", true, false, false},
        {"CO", "45", {"DED", ""}, {}, true, "", true, false, false},
        {"PR", "1", {"DED", "WO"}, {}, true, "DED", true, true, false},
        {"PR", "1", {"", "WO"}, {}, true, "", true, false, false},
        {"CO", "253", {"DED", "WO"}, {}, true, "", false, false, false},
        {"PR", "45", {"DED", "WO"}, {}, true, "", false, false, false},
        {"CO", "1", {"DED", "WO"}, {}, true, "", false, false, false},
        // A stored rule is taken as it is, and nothing is added.
        {"CO", "45", {"DED", "WO"}, EraAdjustmentRule{"ACME", "CO", "45", "X", false, true, true}, false, "", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.group) + "-" + c.reason);
        FakeSources sources;
        sources.defaults = c.defaults;
        if (c.stored)
            sources.stored.push_back(*c.stored);
        Era835Remittance r;
        r.lineAdjustments = {lineAdjustment(c.group, c.reason)};
        const EraCodePlan plan = EraCodeRules(sources, QStringLiteral("ACME")).learn(r);

        ASSERT_EQ(plan.adjustmentCodes.size(), 1u);
        const EraAdjustmentCode &code = plan.adjustmentCodes[0];
        EXPECT_EQ(code.groupCode, QString::fromLatin1(c.group));
        EXPECT_EQ(code.apply, c.apply);
        EXPECT_EQ(code.applyZeroPayment, c.zero);
        EXPECT_EQ(code.applyReversal, c.reversal);
        ASSERT_EQ(plan.newAdjustmentRules.size(), c.added ? 1u : 0u);
        if (c.added) {
            const EraAdjustmentRule &rule = plan.newAdjustmentRules[0];
            EXPECT_EQ(rule.insuranceCode, QStringLiteral("ACME"));
            EXPECT_EQ(rule.adjustmentCode, QString::fromLatin1(c.code));
            EXPECT_EQ(rule.apply, c.apply);
            EXPECT_EQ(rule.applyZeroPayment, c.zero);
            EXPECT_FALSE(rule.applyReversal);
        }
    }
}

TEST(EraCodeRules, EachPairOnceWithItsDescription)
{
    FakeSources sources;
    Era835Remittance r;
    r.lineAdjustments = {lineAdjustment("CO", "45"), lineAdjustment("PR", "2"), lineAdjustment("CO", "45")};
    r.remarks = {{1, 1, QStringLiteral("HE"), QStringLiteral("N130"), {}}, {1, 2, QStringLiteral("HE"), QStringLiteral("N130"), {}},
                 {1, 2, QStringLiteral("RX"), QStringLiteral("N130"), {}}, {2, 1, QStringLiteral("HE"), QStringLiteral("M15"), {}}};
    const EraCodePlan plan = EraCodeRules(sources, QStringLiteral("ACME")).learn(r);

    ASSERT_EQ(plan.adjustmentCodes.size(), 2u);
    EXPECT_EQ(plan.adjustmentCodes[0].description, QStringLiteral("Fee schedule"));
    EXPECT_EQ(plan.adjustmentCodes[1].description, QString());
    EXPECT_EQ(plan.newAdjustmentRules.size(), 2u);
    EXPECT_EQ(sources.ruleLookups, 2);
    EXPECT_EQ(r.lineAdjustments[2].description, QStringLiteral("Fee schedule"));

    // Remarks: one row per qualifier and code; a default only where the insurance has none yet.
    ASSERT_EQ(plan.remarkCodes.size(), 3u);
    EXPECT_EQ(plan.remarkCodes[1].qualifier, QStringLiteral("RX"));
    EXPECT_EQ(plan.remarkCodes[2].description, QString());
    ASSERT_EQ(plan.newRemarkRules.size(), 2u);
    EXPECT_EQ(plan.newRemarkRules[1].qualifier, QStringLiteral("RX"));
    EXPECT_EQ(r.remarks[1].description, QStringLiteral("Plan rules"));
}
