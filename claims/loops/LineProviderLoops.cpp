// The line-level provider loops: the line's own rendering provider (2420A) and its ordering
// provider (2420E, the claim's referring provider).
#include "claims/loops/ProviderLoops.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ClaimProviderParts.h"
#include "claims/loops/ProviderRows.h"
#include "claims/loops/ProviderSegments.h"
#include "core/data/TdmQuery.h"
#include "x12/TextFilters.h"

using namespace ansisegments;
using namespace providerloops;
using namespace claimprovider;

namespace {

// N3, N4, their checks (once per provider code and build) and the contact of an ordering provider.
void writeOrderingAddress(BuildState &state, const Row &ref)
{
    // The code is part of each message below, which tells the providers apart when a message is
    // given once.
    const QString code = col(ref, "Code");
    writeAddress(state, col(ref, "Street 1"), col(ref, "Street 2"), col(ref, "City"), col(ref, "State"), col(ref, "Zip Code"));
    // The checks follow the write, so a blank or invalid address is reported but its segments are
    // not held back.
    checkStreet(state, col(ref, "Street 1"), col(ref, "Street 2"),
                code + QStringLiteral(" (Referring Provider) has a blank street address."));
    checkCityStateZip(state, col(ref, "City"), col(ref, "State"), col(ref, "Zip Code"),
                      code + QStringLiteral(" (Referring Provider) has a blank City, State, Zip Code."),
                      code + QStringLiteral(" (Referring Provider) has an invalid City, State, Zip Code."));
}

void writeOrderingContact(BuildState &state, const Row &ref)
{
    // A phone holding only punctuation is empty after the filter, and then no PER is written.
    const QString phone = x12::AlphaNumOnly(col(ref, "Phone"));
    if (!phone.isEmpty())
        state.write(MakePER("Any Body", "TE", phone, "", "", "", ""));
}

}  // namespace

// Writes the line's rendering provider only when it differs from the claim's provider, then the
// identifiers that the NPI setting and the payer's type allow. The payer's type matters here only
// for the UPIN.
void ProviderLoops::Build2420A_a(BuildState &state, const CurrentRows &rows, const Row &, const Row &line)
{
    const QString code = col(line, "Attending Provider");
    const ProviderIds ids = lineProviderIds(state, rows, code);
    const Row &provider = ids.provider;
    // The two are compared by tax ID, not by provider code. Equal values, including two blank
    // ones, mean no loop is written for the line.
    if (col(provider, "SSN or Fed Tax ID") == col(rows.provider, "SSN or Fed Tax ID"))
        return;
    const QString npi = col(provider, "National Provider Identifier");
    // The missing NPI is recorded as an error and the loop is still written, so the later checks
    // can report too.
    if (state.options.npiOnly && !hasNpi(npi))
        state.addError(QStringLiteral("The Transaction Provider (") + code
                       + QStringLiteral(") does not have a NPI. It is required when sending NPI only claims."));
    // The same identification goes into NM1 and into the check after it, so the check judges
    // exactly what was sent.
    const Identification id = npiOrTaxId(provider);
    writeNM1(state, QStringLiteral("82"), personName(provider), id);
    checkIdentified(state, id.present(), QStringLiteral("Transaction Provider"), code, QStringLiteral("2420A"));
    writeTaxonomy(state, QStringLiteral("PE"), taxonomyOrSpecialty(col(provider, "Taxonomy_Code"), col(provider, "Specialty")));
    // An NPI-only claim leaves out the legacy numbers below; a PIN with qualifier LU is the one
    // exception.
    if (state.options.npiOnly) {
        if (ids.pinQualifier == QLatin1String("LU"))
            writeRef(state, QStringLiteral("LU"), ids.pin);
        return;
    }
    writeRef(state, ids.pinQualifier, ids.pin);
    // The UPIN is withheld from a Medicaid payer, as in the ordering provider's loop below.
    if (col(rows.payer, "Type") != QLatin1String("Medicaid"))
        writeRef(state, QStringLiteral("1G"), col(provider, "UPIN"));
    writeRef(state, QStringLiteral("0B"), col(provider, "License Number"));
    // The tax ID gets a REF of its own only beside an NPI, and a blank one is never written.
    if (hasNpi(npi) && !col(provider, "SSN or Fed Tax ID").isEmpty())
        writeTaxIdRef(state, provider);
}

// Takes the ordering provider's identifiers from the provider's own row, with the payer's type
// choosing among the PIN columns. No loop is written when the claim's referring provider cannot be
// resolved to a row.
void ProviderLoops::Build2420E_a(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const std::optional<Row> named = namedProvider(state, claim, col(claim, "Referring Provider"), "ordering", "2420E");
    if (!named)
        return;
    // Messages raised while this object lives name the ordering provider's record, so it has to
    // stay in scope until the contact is written.
    const RecordBeingWritten record(state, "the ordering provider", col(claim, "Referring Provider"));
    const Row &ref = *named;
    writeNM1(state, QStringLiteral("DK"), personName(ref), npiOrTaxId(ref));
    writeOrderingAddress(state, ref);
    if (!state.options.npiOnly) {
        // Medicare gets 1G and 1C, Blue Cross/Shield 1G and 1B, Medicaid 1D alone, and other types
        // just 1G.
        const QString type = col(rows.payer, "Type");
        if (type != QLatin1String("Medicaid"))
            writeRef(state, QStringLiteral("1G"), col(ref, "UPIN"));
        if (type == QLatin1String("Medicare"))
            writeRef(state, QStringLiteral("1C"), col(ref, "Medicare PIN"));
        else if (type == QLatin1String("Medicaid"))
            writeRef(state, QStringLiteral("1D"), col(ref, "Medicaid PIN"));
        else if (type == QLatin1String("Blue Cross/Shield"))
            writeRef(state, QStringLiteral("1B"), col(ref, "Blue Cross/Shield PIN"));
        if (hasNpi(col(ref, "National Provider Identifier")) && !col(ref, "SSN or Fed Tax ID").isEmpty())
            writeTaxIdRef(state, ref);
    }
    // The contact comes after the REF segments because PER follows them in this loop.
    writeOrderingContact(state, ref);
}

// Unlike the form above, the identifiers come from the rule row found for the referring provider,
// while name, address and phone still come from the provider's row.
void ProviderLoops::Build2420E_b(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const QString code = col(claim, "Referring Provider");
    const std::optional<Row> named = namedProvider(state, claim, code, "ordering", "2420E");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the ordering provider", code);
    const Row &ref = *named;
    const Row rule = referringRule(rows, code);
    // The NPI is read from the rule, so one stored only on the provider's row is not used here.
    writeNM1(state, QStringLiteral("DK"), personName(ref), npiOnly(col(rule, "NPI")));
    writeOrderingAddress(state, ref);
    if (!state.options.npiOnly)
        writeLegacyIds(state, rule, 2, LegacyFilter::List, kProviderQualifiers, kProviderQualifiers, referringOwner(code));
    writeOrderingContact(state, ref);
}

// The institutional counterpart of the line provider's loop: the same tax ID comparison decides
// whether it is written, but the name goes out under qualifier 71 and no taxonomy is sent.
void ProviderLoops::Build2420Ai_a(BuildState &state, const CurrentRows &rows, const Row &line)
{
    const QString code = col(line, "Attending Provider");
    const ProviderIds ids = lineProviderIds(state, rows, code);
    const Row &provider = ids.provider;
    if (col(provider, "SSN or Fed Tax ID") == col(rows.provider, "SSN or Fed Tax ID"))
        return;
    const QString npi = col(provider, "National Provider Identifier");
    if (state.options.npiOnly && !hasNpi(npi))
        state.addError(QStringLiteral("The Transaction Provider does not have a NPI. It is required when sending NPI "
                                      "only claims."));
    const Identification id = npiOrTaxId(provider);
    writeNM1(state, QStringLiteral("71"), personName(provider), id);
    checkIdentified(state, id.present(), QStringLiteral("Transaction Provider"), code, QStringLiteral("2420A"));
    // With NPI-only claims the PIN survives only for TMHP and only under qualifier LU; otherwise
    // it is written whatever its qualifier.
    if (!state.options.npiOnly)
        writeRef(state, ids.pinQualifier, ids.pin);
    else if (state.FCHouse == QLatin1String("TMHP") && ids.pinQualifier == QLatin1String("LU"))
        writeRef(state, ids.pinQualifier, ids.pin);
    // From here on there are only legacy numbers, which an NPI-only claim must not carry.
    if (state.options.npiOnly)
        return;
    if (hasNpi(npi) && !col(provider, "SSN or Fed Tax ID").isEmpty())
        writeTaxIdRef(state, provider);
    // The UPIN is sent here without looking at the payer's type.
    writeRef(state, QStringLiteral("1G"), col(provider, "UPIN"));
    writeRef(state, QStringLiteral("0B"), col(provider, "License Number"));
}
