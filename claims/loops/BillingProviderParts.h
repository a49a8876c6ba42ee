#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/LoopWriters.h"
#include "claims/loops/ProviderSegments.h"
#include "core/data/VerifyTables.h"

#include <QString>

#include <string>
#include <vector>

// The steps the billing-provider loops of both data layouts share.
namespace billingprovider {

// "Y" unless the practice enforces accept assignment and the provider has no signature on file.
QString signatureFlag(const BuildState &state, const CurrentRows &rows);
// The verification row's columns that do not depend on the layout (receiver, batch, file, payer,
// provider, signature); the caller fills the identifier columns.
VerifyTables::BatchRow batchRow(const BuildState &state, const CurrentRows &rows, const QString &signature);
// The batch number as the verification row holds it: four digits, "0" on the left.
QString batchId(int batchNumber);

// A legacy identifier stands for the ZIP code (payer 86916 or TMHP, qualifier "LU", 9 characters).
bool legacyIsZip(const BuildState &state, const QString &payerId, const QString &qualifier, const QString &id);
// The name of the group billing provider: the provider class's or the payer class's name when the
// options ask for it, else the provider's name or the practice's.
QString groupBillingName(const BuildState &state, const CurrentRows &rows);
// Group billing: N3 and N4 of the provider (the practice is ignored) or of the practice, with `zip`,
// and their checks.
void writeGroupAddress(BuildState &state, const CurrentRows &rows, const QString &zip);
// Individual billing: N3 and N4 of the provider with `zip`, and their checks.
void writeProviderAddress(BuildState &state, const CurrentRows &rows, const QString &zip);
// N3 and N4 of the practice's address, checked like the group's; their faults are the Practice
// Information's.
void writePracticeAddress(BuildState &state, const CurrentRows &rows, const QString &zip);
// NM1 of the billing or pay-to provider (`entityCode` "85", "87"); a name that is the Practice Name
// is the Practice Information's, and its faults are told as that record's.
void writeGroupName(BuildState &state, const CurrentRows &rows, const QString &entityCode,
                    const providerloops::Name &name, const providerloops::Identification &id);
// REF*1J of a P2PLINK receiver, REF*1J of the THCIC option, and (`withG5`) REF*G5 of an EMDEON receiver.
void writeReceiverRefs(BuildState &state, const CurrentRows &rows, bool withG5);
// REF*1J with the receiver's "Submitter ID 2" for "BS085" receivers in the given NPI-only mode.
void writeBs085Ref(BuildState &state, const CurrentRows &rows, bool whenNpiOnly);
// PER of the practice for payers 61101 and 61105 and INGENIX receivers.
void writeContact(BuildState &state, const CurrentRows &rows, const QString &payerId);
// Loops 2010AA and 2010AB identified by an NPI (NM108 "XX") carry the provider's tax ID in REF*EI or
// REF*SY: `segments`, the billing and pay-to provider loops as written, without one are reported.
void checkTaxIdBesideNpi(BuildState &state, const CurrentRows &rows, const std::vector<std::string> &segments);
// NM108/NM109 are required in the billing and pay-to provider loops: a loop without them is reported.
void checkIdentified(BuildState &state, bool identified, const QString &loop, const QString &provider);

}  // namespace billingprovider
