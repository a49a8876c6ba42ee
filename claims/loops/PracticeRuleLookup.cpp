#include "claims/loops/PracticeRuleLookup.h"

namespace {

constexpr int kPracticeRule = 1;

// What one level asks of a narrowing column: the given value, or nothing (the column empty).
enum Want { Empty, Given };

struct PracticeLevel {
    Want provider, providerClass, insurance, category;
};

// The nine levels, in the order they are tried.
constexpr PracticeLevel kLevels[] = {
    {Given, Empty, Given, Empty},
    {Given, Empty, Empty, Given},
    {Empty, Given, Given, Empty},
    {Empty, Given, Empty, Given},
    {Given, Empty, Empty, Empty},
    {Empty, Given, Empty, Empty},
    {Empty, Empty, Given, Empty},
    {Empty, Empty, Empty, Given},
    {Empty, Empty, Empty, Empty},
};

RuleCondition condition(const char *column, Want want, const QString &value)
{
    return want == Given ? RuleCondition::equals(column, value) : RuleCondition::empty(column);
}

std::vector<RuleLevel> levels(const QString &provider, const QString &providerClass, const QString &insurance,
                              const QString &category)
{
    std::vector<RuleLevel> result;
    for (const PracticeLevel &want : kLevels) {
        result.push_back({kPracticeRule,
                          {RuleCondition::empty("Code"), RuleCondition::empty("Facility Code"),
                           condition("Provider Code", want.provider, provider),
                           condition("Provider Class", want.providerClass, providerClass),
                           condition("Insurance Code", want.insurance, insurance),
                           condition("Ins Category", want.category, category)}});
    }
    return result;
}

}  // namespace

int PracticeRuleLookup::find(const QString &provider, const QString &providerClass, const QString &insurance,
                             const QString &category) const
{
    return store_.firstRuleId(levels(provider, providerClass, insurance, category));
}
