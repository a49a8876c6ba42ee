#pragma once

#include "claims/loops/EdiIdRuleStore.h"

#include <QString>

// The identifier rule of one provider, facility or referring provider for a payer. Its levels, all
// for the given "Code": a rule for the carrier, then one for the carrier's insurance category, then
// the rule for every payer. A provider's rules must also name no facility.
class CodeRuleLookup {
public:
    enum class Kind { Provider = 2, Facility = 3, ReferringProvider = 4 };

    CodeRuleLookup(EdiIdRuleStore &store, Kind kind) : store_(store), kind_(kind) {}

    // The "ID" of the best rule, or -1.
    int find(const QString &code, const QString &insurance, const QString &category) const;

private:
    EdiIdRuleStore &store_;
    Kind kind_;
};
