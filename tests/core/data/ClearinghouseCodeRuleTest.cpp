/*
 * Checks how a clearinghouse code is derived from a receiver's "Extra 1" text and "Data Phone"
 * number. A table of cases feeds one parameterized test, which builds the rule with fixed
 * identifiers and a small phone lookup of its own, so those results do not depend on the shipped
 * numbers. A separate test leaves the lookup out and takes its phone numbers from the shipped
 * table, tying the rule's default to that table.
 */
#include "core/data/ClearinghouseCodeRule.h"
#include "core/routines/BBSPhoneTable.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>

#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The cases below repeat these values as literals, so change both together: the first two must
// give TMHP and the third P2PLINK.
const ClearinghouseCodeRule::Identifiers kIds{QStringLiteral("123456789C21P"), QStringLiteral("123456789C21T"),
                                              QStringLiteral("8005550199")};

struct CodeCase {
    const char *extra1;
    const char *dataPhone;
    // Empty when neither input yields a code.
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodeCase; without it a failing case would be shown as raw bytes.
void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << "Extra 1 '" << c.extra1 << "', Data Phone '" << c.dataPhone << "'";
}

// "Extra 1" and the phone's digits, letters, digits and "_" only: "AMGP_TX", "availity_8005550125",
// "id00820", "empty_nodigits".
std::string caseName(const ::testing::TestParamInfo<CodeCase> &info)
{
    // The casts matter because the cctype functions are undefined for negative char values.
    const auto keep = [](const char *text, bool digitsOnly) {
        std::string kept;
        for (const char *p = text; *p; ++p) {
            if (std::isdigit(static_cast<unsigned char>(*p)) || (!digitsOnly && (std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')))
                kept += *p;
        }
        return kept;
    };
    std::string name = keep(info.param.extra1, false);
    if (name.empty())
        name = "empty";
    else if (std::isdigit(static_cast<unsigned char>(name.front())))
        name = "id" + name;   // a name that starts with a digit would read as a case number
    // Tests the raw text, not the kept digits: " -() " gives "empty_nodigits", while no phone at
    // all gives plain "empty". GoogleTest needs each name in the suite to be unique, so two cases
    // must not reduce to the same name.
    if (*info.param.dataPhone) {
        const std::string digits = keep(info.param.dataPhone, true);
        name += "_" + (digits.empty() ? std::string("nodigits") : digits);
    }
    return name;
}

class ClearinghouseCodeRuleTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ClearinghouseCodeRuleTest, Derives)
{
    const CodeCase &c = GetParam();
    // A stand-in phone table: one number per bulletin-board family.
    const ClearinghouseCodeRule rule(kIds, [](const QString &phone) {
        // Letters are kept, so only punctuation and spaces are ignored: "(800) 555-0108" becomes
        // "8005550108" and matches, but a number with a letter in it would not.
        const QString digits = QString(phone).remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        if (digits == QLatin1String("8005550125"))
            return QStringLiteral("AVAILITY");
        if (digits == QLatin1String("8005550108"))
            return QStringLiteral("TRAILBLAZER");
        return QString();
    });
    // For "availity" with "(800) 555-0125" the lower-case name matches nothing, so AVAILITY comes
    // from the phone.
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
        CodeCase{"", "(999) 555-0000", ""}, CodeCase{"", " -() ", ""}, CodeCase{"", "", ""}),
    caseName);

TEST(ClearinghouseCodeRule, DefaultLookupUsesTheShippedPhoneTable)
{
    using corvessa::BBSPhoneTable;
    const BBSPhoneTable table = BBSPhoneTable::shipped();
    // Stops here if the number is blank, since the lookup below would then have nothing to match.
    ASSERT_FALSE(table.numberAt(BBSPhoneTable::AvailityPosition).isEmpty());
    const ClearinghouseCodeRule rule(kIds);
    EXPECT_EQ(rule.derive(QString(), table.numberAt(BBSPhoneTable::AvailityPosition)), QStringLiteral("AVAILITY"));
    EXPECT_EQ(rule.derive(QString(), table.numberAt(BBSPhoneTable::TrailBlazerPosition)), QStringLiteral("TRAILBLAZER"));
}

}  // namespace
