#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/EraCodeRules.h"

#include <optional>

// The program-wide default rules of 835 adjustments (APADJS) and remarks (APREMS) per insurance
// carrier, kept in the own table folder. The 835 reader adds a default the first time it meets a
// code; the ERA 835 Setup edits them; the review copies them into each remittance's own rules.
class EraRuleTables {
public:
    explicit EraRuleTables(platform::db::Connection &own) : own_(own) {}

    // Creates APADJS and APREMS, or brings older layouts up to the one this program writes: an APADJS
    // made before reversal rules gets its ApplyReversal column, false on every existing row; all in one
    // transaction (platform::db::upgradeTogether). Throws platform::db::Error.
    void createMissing();

    std::optional<EraAdjustmentRule> adjustmentRule(const QString &insuranceCode, const QString &groupCode,
                                                    const QString &reasonCode);
    bool remarkRuleExists(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode);

    // Adds the plan's new default rules (not yet for secondary or tertiary claims, not for reversals;
    // new remark rules never apply to zero payments). The caller holds the transaction.
    void add(const EraCodePlan &plan);

private:
    platform::db::Connection &own_;
};
