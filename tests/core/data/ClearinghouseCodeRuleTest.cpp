#include "core/data/ClearinghouseCodeRule.h"
#include "core/routines/BBSPhoneTable.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const ClearinghouseCodeRule::Identifiers kIds{QStringLiteral("123456789C21P"), QStringLiteral("123456789C21T"),
                                              QStringLiteral("8005550199")};

struct CodeCase {
    const char *extra1;
    const char *dataPhone;
    const char *expected;
};

class ClearinghouseCodeRuleTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ClearinghouseCodeRuleTest, Derives)
{
    const CodeCase &c = GetParam();
    // A stand-in phone table: one number per bulletin-board family.
    const ClearinghouseCodeRule rule(kIds, [](const QString &phone) {
        const QString digits = QString(phone).remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        if (digits == QLatin1String("8005550125"))
            return QStringLiteral("AVAILITY");
        if (digits == QLatin1String("8005550108"))
            return QStringLiteral("TRAILBLAZER");
        return QString();
    });
    EXPECT_EQ(rule.derive(QString::fromUtf8(c.extra1), QString::fromUtf8(c.dataPhone)), QString::fromUtf8(c.expected))
        << "Extra 1 \"" << c.extra1 << "\", Data Phone \"" << c.dataPhone << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Families, ClearinghouseCodeRuleTest,
    ::testing::Values(
        CodeCase{"GATEWAYEDI", "", "GATEWAYEDI"}, CodeCase{"ENS", "", "ENS"}, CodeCase{"AVAILITY", "", "AVAILITY"},
        CodeCase{"CAREVU", "", "CAREVU"}, CodeCase{"REALMED", "", "REALMED"}, CodeCase{"P2PLINK", "", "P2PLINK"},
        CodeCase{"8005550199", "", "P2PLINK"}, CodeCase{"GENERIC", "", "GENERIC"}, CodeCase{"AMGP_TX", "", "GENERIC"},
        CodeCase{"ZIRMED", "", "ZIRMED"}, CodeCase{"INGENIX", "", "INGENIX"}, CodeCase{"EMDEON", "", "EMDEON"},
        CodeCase{"PRACTICEINSIGHT", "", "PRACTICEINSIGHT"}, CodeCase{"TRAILBLAZER", "", "TRAILBLAZER"},
        CodeCase{"00820", "", "GENERIC"}, CodeCase{"03302", "", "GENERIC"},
        // TMHP: its name, either interchange ID, or any piece of them.
        CodeCase{"TMHP", "", "TMHP"}, CodeCase{"123456789C21P", "", "TMHP"}, CodeCase{"123456789C21T", "", "TMHP"},
        CodeCase{"TM", "", "TMHP"},
        // The GENERIC codes must be whole; the names compare with case.
        CodeCase{"0082", "", ""}, CodeCase{"Availity", "", ""}, CodeCase{"availity", "(800) 555-0125", "AVAILITY"},
        // Otherwise the bulletin-board number decides; punctuation does not count.
        CodeCase{"", "(800) 555-0108", "TRAILBLAZER"}, CodeCase{"SOMETHING", "800.555.0125", "AVAILITY"},
        CodeCase{"", "(999) 555-0000", ""}, CodeCase{"", " -() ", ""}, CodeCase{"", "", ""}));

TEST(ClearinghouseCodeRule, DefaultLookupUsesTheShippedPhoneTable)
{
    using corvessa::BBSPhoneTable;
    const BBSPhoneTable table = BBSPhoneTable::shipped();
    ASSERT_FALSE(table.numberAt(BBSPhoneTable::AvailityPosition).isEmpty());
    const ClearinghouseCodeRule rule(kIds);
    EXPECT_EQ(rule.derive(QString(), table.numberAt(BBSPhoneTable::AvailityPosition)), QStringLiteral("AVAILITY"));
    EXPECT_EQ(rule.derive(QString(), table.numberAt(BBSPhoneTable::TrailBlazerPosition)), QStringLiteral("TRAILBLAZER"));
}

}  // namespace
