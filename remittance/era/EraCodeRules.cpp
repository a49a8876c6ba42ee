#include "remittance/era/EraCodeRules.h"

namespace {

QString pairKey(const QString &a, const QString &b) { return a + QLatin1Char('\n') + b; }

}  // namespace

EraCodeRules::EraCodeRules(EraCodeSources &sources, QString insuranceCode)
    : sources_(sources), insuranceCode_(std::move(insuranceCode))
{
}

EraCodePlan EraCodeRules::learn(Era835Remittance &remittance)
{
    learnBatch(remittance);
    return plan_;
}

void EraCodeRules::learnBatch(Era835Remittance &batch)
{
    EraCodePlan &plan = plan_;
    for (Era835Adjustment &adjustment : batch.lineAdjustments) {
        const QString key = pairKey(adjustment.groupCode, adjustment.reasonCode);
        const auto row = codeRows_.constFind(key);
        if (row != codeRows_.cend()) {
            // A code met before has its description and its rule's flags already.
            adjustment.description = plan.adjustmentCodes[*row].description;
            continue;
        }
        adjustment.description = adjustmentDescription(adjustment.reasonCode);
        const EraAdjustmentRule &rule = ruleFor(adjustment.groupCode, adjustment.reasonCode, plan);
        plan.adjustmentCodes.push_back({adjustment.groupCode, adjustment.reasonCode, adjustment.description, rule.apply,
                                        rule.applyZeroPayment, rule.applyReversal});
        codeRows_.insert(key, plan.adjustmentCodes.size() - 1);
    }

    for (EraRemarkRow &remark : batch.remarks) {
        remark.description = remarkDescription(remark.remarkCode);
        const QString key = pairKey(remark.qualifier, remark.remarkCode);
        if (remarkRows_.contains(key))
            continue;
        remarkRows_.insert(key, true);
        plan.remarkCodes.push_back({remark.qualifier, remark.remarkCode, remark.description});
        if (!sources_.remarkRuleExists(insuranceCode_, remark.qualifier, remark.remarkCode))
            plan.newRemarkRules.push_back({insuranceCode_, remark.qualifier, remark.remarkCode});
    }
}

const EraAdjustmentRule &EraCodeRules::ruleFor(const QString &groupCode, const QString &reasonCode, EraCodePlan &plan)
{
    const QString key = pairKey(groupCode, reasonCode);
    auto known = rules_.find(key);
    if (known != rules_.end())
        return *known;
    std::optional<EraAdjustmentRule> stored = sources_.adjustmentRule(insuranceCode_, groupCode, reasonCode);
    if (!stored) {
        stored = newRule(groupCode, reasonCode);
        plan.newAdjustmentRules.push_back(*stored);
    }
    return *rules_.insert(key, *stored);
}

EraAdjustmentRule EraCodeRules::newRule(const QString &groupCode, const QString &reasonCode)
{
    EraAdjustmentRule rule{insuranceCode_, groupCode, reasonCode, QString()};
    const bool deductible = groupCode == QLatin1String("PR") && reasonCode == QLatin1String("1");
    const bool writeOff = groupCode == QLatin1String("CO") && reasonCode == QLatin1String("45");
    if (!deductible && !writeOff)
        return rule;
    rule.apply = true;
    if (!defaults_)
        defaults_ = sources_.insuranceDefaults(insuranceCode_);
    if (deductible && !defaults_->deductibleCode.isEmpty()) {
        rule.adjustmentCode = defaults_->deductibleCode;
        rule.applyZeroPayment = true;
    } else if (writeOff && !defaults_->writeOffCode.isEmpty()) {
        rule.adjustmentCode = defaults_->writeOffCode;
    }
    return rule;
}

QString EraCodeRules::adjustmentDescription(const QString &reasonCode)
{
    auto found = adjustmentDescriptions_.find(reasonCode);
    if (found == adjustmentDescriptions_.end())
        found = adjustmentDescriptions_.insert(reasonCode, sources_.adjustmentReasonDescription(reasonCode));
    return *found;
}

QString EraCodeRules::remarkDescription(const QString &remarkCode)
{
    auto found = remarkDescriptions_.find(remarkCode);
    if (found == remarkDescriptions_.end())
        found = remarkDescriptions_.insert(remarkCode, sources_.remarkDescription(remarkCode));
    return *found;
}
