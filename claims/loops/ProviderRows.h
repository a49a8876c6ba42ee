#pragma once

#include "claims/builder/Row.h"
#include "core/data/ClaimLookups.h"
#include "core/data/VerifyTables.h"

#include <QString>

#include <optional>

// The practice rows the provider loops read by code, and the NPI columns they record for a claim.
namespace providerloops {

// The referring-provider row (MWRPH) of `code`; without one every column reads as empty.
Row referringProvider(ClaimLookups &lookups, const QString &code);
// The facility row (MWADD) of `code`, when there is one.
std::optional<Row> facility(ClaimLookups &lookups, const QString &code);
// REFNPI or FACNPI of the claim's verification row.
void recordNpi(VerifyTables &verify, VerifyTables::NpiColumn column, const QString &npi, const Row &claim);

}  // namespace providerloops
