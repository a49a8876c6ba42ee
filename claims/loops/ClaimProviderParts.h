#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/Row.h"

#include <QString>

// The steps the claim-level and line-level provider loops share.
namespace claimprovider {

// "The Provider does not have a NPI..." when NPI-only is on and the NPI lacks 10 characters.
void checkNpiOnly(BuildState &state, const QString &npi);
// REF*1G with the UPIN (not for Medicaid payers) and REF*0B with the licence; in NPI-only mode the
// licence alone, for workers' compensation payers.
void writeUpinAndLicense(BuildState &state, const Row &provider, const QString &payerType);
// REF*EI (employer ID) or REF*SY with the provider's "SSN or Fed Tax ID".
void writeTaxIdRef(BuildState &state, const Row &provider);
// NM108/NM109 are required in the rendering provider loops (2310B, 2420A) and the institutional
// operating provider loop: a loop without them is reported once per provider.
void checkIdentified(BuildState &state, bool identified, const QString &who, const QString &code, const QString &loop);
// The owner named in a report about a referring provider's or facility's identifier.
QString referringOwner(const QString &code);
QString facilityOwner(const QString &code);

// N3 and N4 of a facility (MWADD) with the street and city checks, once per facility and build.
void writeFacilityAddress(BuildState &state, const Row &fac);
// The attending provider's PIN: with NPI-only off, or for TMHP with the qualifier "LU".
void writeAttendingPin(BuildState &state, const QString &ProviderPIN, const QString &PINQualifier);
// The claim names an operating provider of the referring-provider table (from data version 25 its
// type is "R" or empty; the claims of older layouts name none).
bool hasOperatingProvider(const BuildState &state, const Row &claim);
// The same for the institutional other provider ("Other_Provider", "Other_Provider_Type").
bool hasOtherProvider(const Row &claim);

}  // namespace claimprovider
