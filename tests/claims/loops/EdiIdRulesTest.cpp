#include "claims/loops/EdiIdRules.h"

#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using testsupport::PracticeFixture;

namespace {

enum class Lookup { Provider, Practice, Facility, Referring };

// One MWEDI_ID row: "ID", "ID Type" and the columns it narrows.
struct Rule {
    int id;
    int type;
    QVariantMap columns;
};

struct RuleCase {
    std::string name;
    std::vector<Rule> rules;
    Lookup lookup;
    QString code;            // provider, facility or referring-provider code
    QString providerClass;   // practice lookup only
    int expected;
};

void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

const QString kCarrier = QStringLiteral("BCB01");
const QString kCategory = QStringLiteral("3");
const QString kClass = QStringLiteral("1");

int typeOf(Lookup lookup)
{
    switch (lookup) {
    case Lookup::Practice: return 1;
    case Lookup::Provider: return 2;
    case Lookup::Facility: return 3;
    case Lookup::Referring: return 4;
    }
    return 0;
}

QString codeOf(Lookup lookup)
{
    switch (lookup) {
    case Lookup::Facility: return QStringLiteral("H01");
    case Lookup::Referring: return QStringLiteral("R01");
    default: return QStringLiteral("DR1");
    }
}

// The narrowing columns of the rule that each level finds, best level first.
std::vector<QVariantMap> levelRules(Lookup lookup)
{
    if (lookup == Lookup::Practice) {
        const QString dr1 = codeOf(lookup);
        return {
            {{"Provider Code", dr1}, {"Insurance Code", kCarrier}},
            {{"Provider Code", dr1}, {"Ins Category", kCategory}},
            {{"Provider Class", kClass}, {"Insurance Code", kCarrier}},
            {{"Provider Class", kClass}, {"Ins Category", kCategory}},
            {{"Provider Code", dr1}},
            {{"Provider Class", kClass}},
            {{"Insurance Code", kCarrier}},
            {{"Ins Category", kCategory}},
            {},
        };
    }
    const QString code = codeOf(lookup);
    return {
        {{"Code", code}, {"Insurance Code", kCarrier}},
        {{"Code", code}, {"Ins Category", kCategory}},
        {{"Code", code}},
    };
}

// Rules that no lookup for DR1 (class 1), H01 or R01 with BCB01 and category 3 may find. Their IDs
// are lower than those of the level rules, so one found by mistake would win.
std::vector<Rule> distractors()
{
    return {
        {1, 2, {{"Code", "DR2"}}},                                          // another provider
        {2, 2, {{"Code", "DR1"}, {"Insurance Code", "AET01"}}},             // another carrier
        {3, 2, {{"Code", "DR1"}, {"Ins Category", "5"}}},                   // another category
        {4, 2, {{"Code", "DR1"}, {"Facility Code", "H01"}}},                // a provider rule for a facility
        {5, 4, {{"Code", "DR1"}}},                                          // another type
        {6, 2, {{"Code", "DR1"}, {"Insurance Code", kCarrier}, {"Ins Category", kCategory}}},   // both: no level
        {7, 1, {{"Code", "X"}}},                                            // practice rules name no code
        {8, 1, {{"Facility Code", "H01"}}},                                 // nor a facility
        {9, 1, {{"Provider Code", "DR1"}, {"Provider Class", kClass}, {"Insurance Code", kCarrier}}},
        {10, 1, {{"Provider Code", "DR2"}}},
        {11, 1, {{"Provider Class", "2"}}},
        {12, 3, {{"Code", "H02"}}},
        {13, 4, {{"Code", "R02"}, {"Insurance Code", kCarrier}}},
    };
}

// For every lookup and level k: the rules of levels k and below (IDs rising as the level gets better,
// so the level decides, not the ID), among the distractors; the rule of level k is found.
std::vector<RuleCase> levelCases()
{
    const std::pair<Lookup, const char *> lookups[] = {
        {Lookup::Provider, "Provider"}, {Lookup::Practice, "Practice"},
        {Lookup::Facility, "Facility"}, {Lookup::Referring, "Referring"}};
    std::vector<RuleCase> cases;
    for (const auto &[lookup, name] : lookups) {
        const std::vector<QVariantMap> levels = levelRules(lookup);
        for (int k = 1; k <= int(levels.size()); ++k) {
            RuleCase c{std::string(name) + "Level" + std::to_string(k), distractors(), lookup, codeOf(lookup), kClass,
                       100 - k};
            for (int level = k; level <= int(levels.size()); ++level)
                c.rules.push_back({100 - level, typeOf(lookup), levels[level - 1]});
            cases.push_back(c);
        }
        cases.push_back({std::string(name) + "NoRule", distractors(), lookup, codeOf(lookup), kClass, -1});
    }
    return cases;
}

std::vector<RuleCase> allCases()
{
    std::vector<RuleCase> cases = levelCases();
    const std::vector<RuleCase> more = {
        // Within one level the lowest "ID" wins.
        {"SameLevelLowestId", {{40, 2, {{"Code", "DR1"}}}, {30, 2, {{"Code", "DR1"}}}}, Lookup::Provider, "DR1", {}, 30},
        // The empty text counts as empty, as null does.
        {"EmptyTextIsEmpty", {{20, 2, {{"Code", "DR1"}, {"Insurance Code", ""}, {"Ins Category", ""}, {"Facility Code", ""}}}},
         Lookup::Provider, "DR1", {}, 20},
        // Facility and referring rules may name a facility.
        {"FacilityRuleNamingAFacility", {{31, 3, {{"Code", "H01"}, {"Facility Code", "S01"}}}}, Lookup::Facility, "H01", {}, 31},
        {"ReferringRuleNamingAFacility", {{51, 4, {{"Code", "R01"}, {"Facility Code", "S01"}}}}, Lookup::Referring, "R01", {}, 51},
        // A provider without a class: its own rule comes before the carrier's, as for any provider
        // (a carrier rule's empty class is not the provider's class).
        {"PracticeWithoutClass", {{93, 1, {{"Insurance Code", kCarrier}, {"Provider Class", ""}}},
                                  {95, 1, {{"Provider Code", "DR1"}}}},
         Lookup::Practice, "DR1", QStringLiteral(""), 95},
        // No code: no rule, not even one stored with an empty code.
        {"FacilityWithoutCode", {{32, 3, {{"Code", ""}}}}, Lookup::Facility, "", {}, -1},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

class EdiIdRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EdiIdRulesTest, FindsTheRuleOfTheFirstLevelThatHasOne)
{
    const RuleCase &c = GetParam();
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    for (const Rule &rule : c.rules) {
        QVariantMap row = rule.columns;
        row.insert(QStringLiteral("ID"), rule.id);
        row.insert(QStringLiteral("ID Type"), rule.type);
        practice.insert(QStringLiteral("MWEDI_ID"), row);
    }

    EdiIdRules rules(practice.db);
    int found = 0;
    switch (c.lookup) {
    case Lookup::Provider: found = rules.GetEDI_ID_prv(c.code, kCarrier, kCategory); break;
    case Lookup::Practice: found = rules.GetEDI_ID_pra(c.code, c.providerClass, kCarrier, kCategory); break;
    case Lookup::Facility: found = rules.GetEDI_ID_fac(c.code, kCarrier, kCategory); break;
    case Lookup::Referring: found = rules.GetEDI_ID_ref(c.code, kCarrier, kCategory); break;
    }
    EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdiIdRulesTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<RuleCase> &info) { return info.param.name; });

TEST(EdiIdRules, RuleRowReadsItsColumnsAndEmptyWithoutARow)
{
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    practice.insert(QStringLiteral("MWEDI_ID"), {{"ID", 10}, {"ID Type", 2}, {"Code", "DR1"}, {"NPI", "1234567893"},
                                                 {"Provider Claim Type", 2}});
    EdiIdRules rules(practice.db);

    const Row found = rules.rule(rules.GetEDI_ID_prv(QStringLiteral("DR1"), kCarrier, kCategory));
    EXPECT_EQ(found.text(QStringLiteral("NPI")), QStringLiteral("1234567893"));
    EXPECT_EQ(found.integer(QStringLiteral("Provider Claim Type")), 2);

    const Row none = rules.rule(rules.GetEDI_ID_prv(QStringLiteral("DR9"), kCarrier, kCategory));
    EXPECT_EQ(none.text(QStringLiteral("NPI")), QString());
    EXPECT_EQ(none.integer(QStringLiteral("Provider Claim Type")), 0);
}

}  // namespace
