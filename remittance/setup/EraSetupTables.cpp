/*
 * Updates the carriers' options and then the default rules under a single commit, so both are
 * stored together; rows that do not exist yet are not added.
 */
#include "remittance/setup/EraSetupTables.h"

#include "platform/db/Query.h"

void storeEraSetupTables(platform::db::Connection &own, const std::vector<InsuranceOptions> &carriers,
                         const std::vector<AdjustmentRuleRow> &rules)
{
    platform::db::Transaction t(own);
    InsuranceOptionsTable table(own);
    for (const InsuranceOptions &c : carriers)
        table.save(c);
    RuleRows defaults(own, RuleRows::Place::Defaults);
    for (const AdjustmentRuleRow &r : rules)
        defaults.save(r);
    t.commit();
}
