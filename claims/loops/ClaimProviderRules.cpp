// The claim-level provider loops of data version 27 on: names from the provider, referring-provider
// and facility rows, identifiers from their identifier rules (MWEDI_ID).
#include "claims/loops/ProviderLoops.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ClaimProviderParts.h"
#include "claims/loops/ProviderRows.h"
#include "claims/loops/ProviderSegments.h"
#include "core/data/TdmQuery.h"

using namespace ansisegments;
using namespace providerloops;
using namespace claimprovider;

namespace {

// Compares the payer's type exactly, apostrophe included. In NPI-only mode this is what still lets
// the full set of legacy identifiers through in loops 2310A and 2310B.
bool workersComp(const CurrentRows &rows)
{
    return col(rows.payer, "Type") == QLatin1String("Worker's Comp");
}

// C2 on a rule's "Ref Entity Type".
Name nameByRule(const Row &ref, const Row &rule)
{
    // Any type other than 2 gives a personal name, so a rule that does not state the type is
    // treated as a person.
    return rule.integer(QStringLiteral("Ref Entity Type")) == 2 ? organisationName(ref) : personName(ref);
}

}  // namespace


// Writes up to two providers: the referring one (DN), then the primary care one (P3). The second
// is reached only when the first was named and found, so a claim with a primary care provider
// alone writes nothing here.
void ProviderLoops::Build2310A_b(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const QString code = col(claim, "Referring Provider");
    if (code.isEmpty())
        return;
    const std::optional<Row> named = namedProvider(state, claim, code, "referring", "2310A");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the referring provider", code);
    const Row &ref = *named;
    const Row rule = referringRule(rows, code);
    recordNpi(dm_.verify, VerifyTables::NpiColumn::Referring, col(rule, "NPI"), claim);
    // The npiOnly() called here builds the identification from the rule's NPI; it is not the
    // option state.options.npiOnly, which is tested separately below.
    writeNM1(state, QStringLiteral("DN"), nameByRule(ref, rule), npiOnly(col(rule, "NPI")));
    writeTaxonomy(state, QStringLiteral("RF"), col(rule, "Taxonomy Code"));
    if (!state.options.npiOnly || workersComp(rows))
        writeLegacyIds(state, rule, 2, LegacyFilter::List, kProviderQualifiers, kProviderQualifiers, referringOwner(code));

    const QString primaryCare = col(claim, "Primary Care Provider");
    if (primaryCare.isEmpty())
        return;
    const std::optional<Row> namedPcp = namedProvider(state, claim, primaryCare, "primary care", "2310A");
    if (!namedPcp)
        return;
    const RecordBeingWritten pcpRecord(state, "the primary care provider", primaryCare);
    const Row &pcp = *namedPcp;
    // The primary care provider is looked up among the referring rules by its own code, so its NPI
    // and taxonomy are independent of the referring provider's. Its name is always written as a
    // person's, whatever entity type the rule gives.
    const Row pcpRule = referringRule(rows, primaryCare);
    writeNM1(state, QStringLiteral("P3"), personName(pcp), npiOnly(col(pcpRule, "NPI")));
    writeTaxonomy(state, QStringLiteral("RF"), col(pcpRule, "Taxonomy Code"));
    writeLegacyIds(state, pcpRule, 2, LegacyFilter::List, kProviderQualifiers, kProviderQualifiers,
                   referringOwner(primaryCare));
}

// Takes the provider from the current rows and its identifiers from providerRule_, which must
// already hold the rule for that same provider: nothing is looked up here. The claim row is not
// used.
void ProviderLoops::Build2310B_b(BuildState &state, const CurrentRows &rows, const Row &, const QString &PayerID)
{
    const Row &provider = rows.provider;
    const RecordBeingWritten record(state, "the provider", col(provider, "Code"));
    const Row &rule = providerRule_;
    Name name = personName(provider);
    // Clears the middle name in the local copy only; the provider row keeps it.
    if (isPartOf(PayerID, QStringLiteral("PAPER;PRINT")))
        name.middle.clear();
    Identification id;
    // The first identifier available wins: an NPI that passes hasNpi, then the tax ID, then the
    // SSN. A rule with a 9-character NPI and a tax ID is therefore sent with 24 and the tax ID.
    // The SSN is taken untested, so a rule with none of the three reaches checkIdentified below
    // with an empty number.
    if (hasNpi(col(rule, "NPI")))
        id = {QStringLiteral("XX"), col(rule, "NPI")};
    else if (!col(rule, "Tax ID").isEmpty())
        id = {QStringLiteral("24"), taxNumber(col(rule, "Tax ID"))};
    else
        id = {QStringLiteral("34"), taxNumber(col(rule, "SSN"))};
    writeNM1(state, QStringLiteral("82"), name, id);
    checkIdentified(state, id.present(), QStringLiteral("Rendering Provider"), col(provider, "Code"), QStringLiteral("2310B"));
    writeTaxonomy(state, QStringLiteral("PE"), col(rule, "Taxonomy Code"));
    // NPI-only mode narrows the legacy identifiers to the LuOnly filter instead of dropping them
    // as loop 2310A does; workers' compensation payers keep the full list.
    const LegacyFilter filter = state.options.npiOnly && !workersComp(rows) ? LegacyFilter::LuOnly : LegacyFilter::List;
    writeLegacyIds(state, rule, 3, filter, kProviderQualifiers, kProviderQualifiers,
                   QStringLiteral("The Provider (") + col(provider, "Code") + QLatin1Char(')'));
    // Payers on this list get the tax number as a REF as well, even when NM1 already carried it.
    // The tax ID is preferred and the SSN stands in when it is empty.
    if (listed(state.options.taxIdPayers, PayerID)) {
        if (!col(rule, "Tax ID").isEmpty())
            writeRef(state, QStringLiteral("EI"), taxNumber(col(rule, "Tax ID")));
        else
            writeRef(state, QStringLiteral("SY"), taxNumber(col(rule, "SSN")));
    }
}

// An empty facility code, or a facility that is not found, writes no segment at all. Name and
// address come from the facility row, while the NPI and legacy identifiers come from the
// facility's rule.
void ProviderLoops::Build2310D_b(BuildState &state, const CurrentRows &rows, const Row &claim, const QString &FacilityCode)
{
    if (FacilityCode.isEmpty())
        return;
    const std::optional<Row> found = namedFacility(state, claim, FacilityCode);
    if (!found)
        return;
    const RecordBeingWritten record(state, "the facility", FacilityCode);
    const Row &fac = *found;
    const Row rule = facilityRule(rows, FacilityCode);
    recordNpi(dm_.verify, VerifyTables::NpiColumn::Facility, col(rule, "NPI"), claim);
    writeNM1(state, QStringLiteral("FA"), {QStringLiteral("2"), col(fac, "Name"), {}, {}}, npiOnly(col(rule, "NPI")));
    // The address has to come between NM1 and the REF segments, since X12 fixes the order of
    // segments within a loop.
    writeFacilityAddress(state, fac);
    writeLegacyIds(state, rule, 2, LegacyFilter::List, facilityQualifiers(state), facilityQualifiers(state),
                   facilityOwner(col(fac, "Code")));
}

void ProviderLoops::Build2310E_b(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const QString code = col(claim, "Supervising Provider");
    const std::optional<Row> named = namedProvider(state, claim, code, "supervising", "2310E");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the supervising provider", code);
    const Row &sup = *named;
    const Row rule = referringRule(rows, code);
    writeNM1(state, QStringLiteral("DQ"), personName(sup), npiOnly(col(rule, "NPI")));
    // NPI-only mode ends the loop after NM1, for workers' compensation payers too.
    if (state.options.npiOnly)
        return;
    if (col(rows.payer, "Type") != QLatin1String("Medicaid"))
        writeRef(state, QStringLiteral("1G"), col(sup, "UPIN"));
    // Unlike the other loops, this one passes the AsStored filter and an empty first qualifier
    // list.
    writeLegacyIds(state, rule, 2, LegacyFilter::AsStored, {}, kProviderQualifiers, referringOwner(code));
}

// Mixes two sources: NPI, taxonomy and tax ID come from providerRule_, while the name, UPIN and
// licence come from the provider row. As in Build2310B_b, the rule must be set for this provider
// beforehand.
void ProviderLoops::Build2310Ai_b(BuildState &state, const CurrentRows &rows, const Row &, const QString &ProviderPIN,
                                  const QString &PINQualifier)
{
    const Row &provider = rows.provider;
    const Row &rule = providerRule_;
    const QString npi = col(rule, "NPI");
    checkNpiOnly(state, npi);
    writeNM1(state, QStringLiteral("71"), personName(provider), npiOnly(npi));
    writeTaxonomy(state, QStringLiteral("AT"), col(rule, "Taxonomy Code"));
    writeAttendingPin(state, ProviderPIN, PINQualifier);
    // The tax ID goes out only beside a valid NPI, and in NPI-only mode only for listed payers.
    // With the option off, a 10-character NPI gives REF*EI, while a rule without an NPI gives
    // none.
    if ((!state.options.npiOnly || listed(state.options.taxIdPayers, col(rows.payer, "PrimaryClaimsPayerID")))
        && hasNpi(npi))
        writeRef(state, QStringLiteral("EI"), taxNumber(col(rule, "Tax ID")));
    writeUpinAndLicense(state, provider, col(rows.payer, "Type"));
}

void ProviderLoops::Build2310Bi_b(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    // Tested before the lookup, so a claim whose operating provider has a type other than "R" is
    // not searched for among the referring providers.
    if (!hasOperatingProvider(state, claim))
        return;
    const QString code = col(claim, "Operating_Provider");
    const std::optional<Row> named = namedProvider(state, claim, code, "operating", "2310B");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the operating provider", code);
    const Row &op = *named;
    const Row rule = referringRule(rows, code);
    const QString npi = col(rule, "NPI");
    const Identification id = npi.isEmpty() ? Identification{} : Identification{QStringLiteral("XX"), npi};
    writeNM1(state, QStringLiteral("72"), nameByRule(op, rule), id);
    checkIdentified(state, id.present(), QStringLiteral("Operating Provider"), code, QStringLiteral("2310B"));
}

// Settles the identification before writing NM1, because that segment carries it; checkIdentified
// then sees the same value that was written, fallback included.
void ProviderLoops::Build2310Ci_b(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const QString code = col(claim, "Other_Provider");
    const std::optional<Row> named = namedProvider(state, claim, code, "other", "2310C");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the other provider", code);
    const Row &other = *named;
    const Row rule = referringRule(rows, code);
    recordNpi(dm_.verify, VerifyTables::NpiColumn::Referring, col(rule, "NPI"), claim);
    // NM108/NM109 are required here: without an identifier in the rule (or without a rule, as in
    // practices of data version 26) the referring provider's own NPI or tax ID identifies it.
    Identification id = ruleIdentification(rule);
    if (!id.present())
        id = npiOrTaxId(other);
    // The fallback changes only the identifier. The name still follows the rule's entity type, so
    // without a rule the provider is written as a person.
    writeNM1(state, QStringLiteral("73"), nameByRule(other, rule), id);
    checkIdentified(state, id.present(), QStringLiteral("Other Provider"), code, QStringLiteral("2310C"));
    writeTaxonomy(state, QStringLiteral("OT"), col(rule, "Taxonomy Code"));
    if (!state.options.npiOnly)
        writeLegacyIds(state, rule, 2, LegacyFilter::List, kProviderQualifiers, kProviderQualifiers, referringOwner(code));
}
