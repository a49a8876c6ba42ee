#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/Row.h"

#include <QString>

// The pieces the provider loops share: code lists, the tests on payer lists, NPIs, taxonomy codes and
// addresses, and the NM1, N3/N4 and REF segments as the provider loops write them.
namespace providerloops {

// Reference qualifiers of provider secondary identifiers (2310, 2420).
extern const QString kProviderQualifiers;
// Reference qualifiers of service facility identifiers.
extern const QString kFacilityQualifiers;
// The facility qualifiers of the claim type: the institutional service facility loop has no "TJ".
const QString &facilityQualifiers(const BuildState &state);
// Reference qualifiers of billing and pay-to provider identifiers (2010AA, 2010AB).
extern const QString kBillingQualifiers;

// A payer ID is on a payer list when ";" + ID + ";" occurs in it; an empty ID never is.
bool listed(const QString &list, const QString &payerId);
// `part` is a non-empty piece of `text` ("PAP" is a part of "PAPER;PRINT").
bool isPartOf(const QString &part, const QString &text);
// A qualifier is one of the entries of a code list.
bool isListEntry(const QString &qualifier, const QString &list);

// An NPI counts only with exactly 10 characters.
inline bool hasNpi(const QString &npi) { return npi.size() == 10; }

// The message of an NPI-only build whose billing provider has no NPI, in every billing provider loop.
inline const QString kNoNpi = QStringLiteral("The Billing Provider does not have a NPI. It is required when sending NPI only claims.");
// A taxonomy code of 10 characters whose tenth is "X".
bool isValidTaxonomy(const QString &code);
// A tax ID or SSN as it is written: letters, digits and blanks.
QString taxNumber(const QString &value);
// The taxonomy column when it has 10 characters, else the taxonomy of the specialty code.
QString taxonomyOrSpecialty(const QString &taxonomy, const QString &specialty);

// The identification part of an NM1 (NM108, NM109); empty when there is none.
struct Identification {
    QString qualifier;
    QString code;
    // Whether the NM1 will carry it (a code of delimiters only is dropped by the builder).
    bool present() const;
};
// The NPI with "XX" when it has 10 characters, else the tax ID with "24" (employer ID) or "34".
Identification npiOrTaxId(const QString &npi, bool employerId, const QString &taxId);
// The same from a provider row ("National Provider Identifier", "Federal Tax ID Indicator",
// "SSN or Fed Tax ID").
Identification npiOrTaxId(const Row &provider);
// "XX" with the NPI when it has 10 characters, else none.
Identification npiOnly(const QString &npi);
// The identification of an identifier rule (MWEDI_ID): its NPI ("XX"), else its tax ID ("24"), else
// its SSN ("34"), as stored.
Identification ruleIdentification(const Row &rule);

// The name elements of an NM1.
struct Name {
    QString entityType;
    QString last;
    QString first;
    QString middle;
};
// A person: "Last Name", "First Name", "Middle Initial".
Name personName(const Row &row);
// An organisation: "First Name", a blank and "Last Name" as its name.
Name organisationName(const Row &row);

void writeNM1(BuildState &state, const QString &entityCode, const Name &name, const Identification &id);
// N3 and N4 with the state upper-cased.
void writeAddress(BuildState &state, const QString &street1, const QString &street2, const QString &city,
                  const QString &stateCode, const QString &zip);
// REF when the value is not empty.
void writeRef(BuildState &state, const QString &qualifier, const QString &value);
// PRV with the taxonomy code when it has 10 characters.
void writeTaxonomy(BuildState &state, const QString &providerCode, const QString &taxonomy);

// The address checks: each message goes into the list once per build. A state typed that is no state
// code (letters of another alphabet included), or a ZIP code with letters in a US state, gets
// `invalidMessage`, when given, instead of a message that calls the address blank, followed by the
// field and its value.
void checkStreet(BuildState &state, const QString &street1, const QString &street2, const QString &message);
void checkCityStateZip(BuildState &state, const QString &city, const QString &stateCode, const QString &zip,
                       const QString &message, const QString &invalidMessage = {});

// How the legacy identifiers of an identifier rule are let through.
enum class LegacyFilter {
    List,       // the upper-cased qualifier occurs within the given list text
    LuOnly,     // the upper-cased qualifier occurs within "LU"
    AsStored,   // any qualifier, written as stored
};
// REF for each of the first `count` legacy identifiers of an identifier rule ("Legacy n", "Legacy
// Qualifier n") that passes the filter. A qualifier that passes but is not an entry of `codes` is
// written all the same and reported for `owner` (once per build).
void writeLegacyIds(BuildState &state, const Row &rule, int count, LegacyFilter filter, const QString &list,
                    const QString &codes, const QString &owner);
// The report of a qualifier that is not an X12 code, for `owner` ("The Provider (PRV1)").
void reportQualifier(BuildState &state, const QString &owner, const QString &qualifier);

}  // namespace providerloops
