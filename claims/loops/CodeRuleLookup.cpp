#include "claims/loops/CodeRuleLookup.h"

namespace {

constexpr const char *kCode = "Code";
constexpr const char *kInsuranceCode = "Insurance Code";
constexpr const char *kInsCategory = "Ins Category";
constexpr const char *kFacilityCode = "Facility Code";

std::vector<RuleLevel> levels(CodeRuleLookup::Kind kind, const QString &code, const QString &insurance,
                              const QString &category)
{
    using C = RuleCondition;
    const std::vector<std::vector<C>> payerConditions = {
        {C::equals(kInsuranceCode, insurance), C::empty(kInsCategory)},
        {C::empty(kInsuranceCode), C::equals(kInsCategory, category)},
        {C::empty(kInsuranceCode), C::empty(kInsCategory)},
    };
    std::vector<RuleLevel> result;
    for (const std::vector<C> &payer : payerConditions) {
        RuleLevel level{static_cast<int>(kind), {C::equals(kCode, code)}};
        level.conditions.insert(level.conditions.end(), payer.begin(), payer.end());
        if (kind == CodeRuleLookup::Kind::Provider)
            level.conditions.push_back(C::empty(kFacilityCode));
        result.push_back(std::move(level));
    }
    return result;
}

}  // namespace

int CodeRuleLookup::find(const QString &code, const QString &insurance, const QString &category) const
{
    return store_.firstRuleId(levels(kind_, code, insurance, category));
}
