#pragma once

#include "claims/loops/EdiIdRuleStore.h"

#include <QString>

// The identifier rule of the practice for a provider and a payer. Rules narrowed to the carrier or
// the insurance category come first (provider before provider class, carrier before category), then
// rules for the provider or the class alone, then rules for the carrier or the category alone, then
// the general rule. Practice rules name no "Code" and no facility.
class PracticeRuleLookup {
public:
    explicit PracticeRuleLookup(EdiIdRuleStore &store) : store_(store) {}

    // The "ID" of the best rule, or -1.
    int find(const QString &provider, const QString &providerClass, const QString &insurance,
             const QString &category) const;

private:
    EdiIdRuleStore &store_;
};
