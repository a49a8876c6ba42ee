#pragma once

#include "platform/db/Connection.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/setup/RuleRows.h"

#include <vector>

// What the Adjustments tab of the ERA 835 Setup stores when the window closes: the carriers' posting
// options and their default adjustment rules, in one transaction. Throws platform::db::Error.
void storeEraSetupTables(platform::db::Connection &own, const std::vector<InsuranceOptions> &carriers,
                         const std::vector<AdjustmentRuleRow> &rules);
