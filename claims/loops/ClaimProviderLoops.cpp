// The claim-level provider loops of the older data layouts: identifiers from the provider (MWPHY),
// referring-provider (MWRPH) and facility (MWADD) rows themselves.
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

// The UPIN of a referring provider, except for Medicaid payers when its Medicaid PIN is sent; then
// its licence.
void writeReferringIds(BuildState &state, const Row &ref, const QString &payerType, bool withLicense)
{
    const bool medicaidPin = payerType == QLatin1String("Medicaid") && !col(ref, "Medicaid PIN").isEmpty();
    if (!medicaidPin)
        writeRef(state, QStringLiteral("1G"), col(ref, "UPIN"));
    if (withLicense)
        writeRef(state, QStringLiteral("0B"), col(ref, "License Number"));
}

// The referring provider's one PIN for the payer's type.
void writeReferringPin(BuildState &state, const Row &ref, const QString &payerType)
{
    if (payerType == QLatin1String("Medicare"))
        writeRef(state, QStringLiteral("1C"), col(ref, "Medicare PIN"));
    else if (payerType == QLatin1String("Medicaid")) {
        if (state.FCHouse != QLatin1String("TMHP"))
            writeRef(state, QStringLiteral("1D"), col(ref, "Medicaid PIN"));
    } else if (payerType == QLatin1String("Blue Cross/Shield"))
        writeRef(state, QStringLiteral("1B"), col(ref, "Blue Cross/Shield PIN"));
    else
        writeRef(state, QStringLiteral("G2"), col(ref, "Commercial PIN"));
}

}  // namespace

void ProviderLoops::Build2310A_a(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const QString code = col(claim, "Referring Provider");
    if (code.isEmpty())
        return;
    const QString payerType = col(rows.payer, "Type");
    const std::optional<Row> named = namedProvider(state, claim, code, "referring", "2310A");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the referring provider", code);
    const Row &ref = *named;
    const QString npi = col(ref, "National Provider Identifier");
    recordNpi(dm_.verify, VerifyTables::NpiColumn::Referring, npi, claim);
    writeNM1(state, QStringLiteral("DN"), col(ref, "EntityType") == QLatin1String("2") ? organisationName(ref) : personName(ref),
             npiOrTaxId(ref));
    if (!(state.FCHouse == QLatin1String("TMHP") && col(rows.payer, "EMC Payor Number") != QLatin1String("00703"))) {
        const QString extra2 = col(ref, "Extra 2");
        writeTaxonomy(state, QStringLiteral("RF"),
                      isValidTaxonomy(extra2) ? extra2 : taxonomyOrSpecialty({}, col(ref, "Specialty")));
    }
    if (!state.options.npiOnly) {
        writeReferringPin(state, ref, payerType);
        writeReferringIds(state, ref, payerType, true);
    }

    const QString primaryCare = col(claim, "Primary Care Provider");
    if (primaryCare.isEmpty())
        return;
    const std::optional<Row> namedPcp = namedProvider(state, claim, primaryCare, "primary care", "2310A");
    if (!namedPcp)
        return;
    const RecordBeingWritten pcpRecord(state, "the primary care provider", primaryCare);
    const Row &pcp = *namedPcp;
    writeNM1(state, QStringLiteral("P3"), personName(pcp), npiOrTaxId(pcp));
    writeTaxonomy(state, QStringLiteral("RF"), taxonomyOrSpecialty(col(pcp, "Extra 2"), col(pcp, "Specialty")));
    if (!state.options.npiOnly)
        writeReferringIds(state, pcp, payerType, false);
}

void ProviderLoops::Build2310B_a(BuildState &state, const CurrentRows &rows, const Row &claim, bool GroupBilling,
                                 const QString &ProviderPIN, const QString &PINQualifier)
{
    const Row &provider = rows.provider;
    const RecordBeingWritten record(state, "the provider", col(provider, "Code"));
    const ClaimOptions &options = state.options;
    const QString payerId = col(rows.payer, "EMC Payor Number");
    const bool tmhp = state.FCHouse == QLatin1String("TMHP");
    if ((listed(options.epsdtPayers2310B, payerId) || tmhp) && claim.flag(QStringLiteral("EPSDT")))
        return;
    if (!GroupBilling && !listed(options.force2310BPayers, payerId))
        return;

    const bool organisation = provider.integer(QStringLiteral("EntityType")) == 2 && col(provider, "First Name").isEmpty()
        && col(provider, "Middle Initial").isEmpty();
    Name name = personName(provider);
    name.entityType = organisation ? QStringLiteral("2") : QStringLiteral("1");
    if (isPartOf(payerId, QStringLiteral("PAPER;PRINT")))
        name.middle.clear();
    const QString npi = col(provider, "National Provider Identifier");
    checkNpiOnly(state, npi);
    const Identification id = npiOrTaxId(provider);
    writeNM1(state, QStringLiteral("82"), name, id);
    checkIdentified(state, id.present(), QStringLiteral("Rendering Provider"), col(provider, "Code"), QStringLiteral("2310B"));
    writeTaxonomy(state, QStringLiteral("PE"), taxonomyOrSpecialty(col(provider, "Taxonomy_Code"), col(provider, "Specialty")));

    if (!options.npiOnly) {
        if (isListEntry(PINQualifier, kProviderQualifiers))
            writeRef(state, PINQualifier, ProviderPIN);
    } else if (PINQualifier == QLatin1String("LU") && !ProviderPIN.isEmpty()) {
        writeRef(state, QStringLiteral("LU"), ProviderPIN);
    } else if (tmhp) {
        const QString zip = x12::AlphaNumOnly(col(provider, "Zip Code"));
        if (zip.size() == 9)
            writeRef(state, QStringLiteral("LU"), zip);
    }
    if (hasNpi(npi) && !col(provider, "SSN or Fed Tax ID").isEmpty()
        && (!options.npiOnly || listed(options.taxIdPayers, payerId)))
        writeTaxIdRef(state, provider);
    writeUpinAndLicense(state, provider, col(rows.payer, "Type"));
}

void ProviderLoops::Build2310D_a(BuildState &state, const CurrentRows &, const Row &claim, const QString &FacilityCode)
{
    if (FacilityCode.isEmpty())
        return;
    const std::optional<Row> found = namedFacility(state, claim, FacilityCode);
    if (!found)
        return;
    const RecordBeingWritten record(state, "the facility", FacilityCode);
    const Row &fac = *found;
    const QString code = col(fac, "Code");
    const QString npi = col(fac, "National Provider Identifier");
    const QString identifier = col(fac, "Identifier");
    recordNpi(dm_.verify, VerifyTables::NpiColumn::Facility, npi, claim);

    Identification id;
    if (hasNpi(npi))
        id = {QStringLiteral("XX"), npi};
    else if (identifier.size() == 9)
        id = {QStringLiteral("24"), identifier};
    writeNM1(state, QStringLiteral("FA"), {QStringLiteral("2"), col(fac, "Name"), {}, {}}, id);
    writeFacilityAddress(state, fac);
    // The professional service facility may carry its tax ID beside the NPI; the institutional
    // service facility loop has no REF*TJ.
    if (hasNpi(npi) && identifier.size() == 9 && !state.institutional())
        writeRef(state, QStringLiteral("TJ"), identifier);
    const QString other = col(fac, "ID");
    if (!state.options.npiOnly && !other.isEmpty()) {
        // "1C-12345": a two-character qualifier, one separator, the value.
        const QString qualifier = other.left(2);
        const QString &qualifiers = facilityQualifiers(state);
        if (isPartOf(qualifier, qualifiers) && !other.mid(3).isEmpty()) {
            if (!isListEntry(qualifier, qualifiers))
                reportQualifier(state, facilityOwner(code), qualifier);
            state.write(MakeREF(qualifier, other.mid(3)));
        }
    }
}

void ProviderLoops::Build2310E_a(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    const std::optional<Row> named = namedProvider(state, claim, col(claim, "Supervising Provider"), "supervising", "2310E");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the supervising provider", col(claim, "Supervising Provider"));
    const Row &sup = *named;
    writeNM1(state, QStringLiteral("DQ"), personName(sup), npiOrTaxId(sup));
    if (state.options.npiOnly)
        return;
    if (col(rows.payer, "Type") != QLatin1String("Medicaid"))
        writeRef(state, QStringLiteral("1G"), col(sup, "UPIN"));
    if (hasNpi(col(sup, "National Provider Identifier")) && !col(sup, "SSN or Fed Tax ID").isEmpty())
        writeTaxIdRef(state, sup);
}

void ProviderLoops::Build2310Ai_a(BuildState &state, const CurrentRows &rows, const Row &, const QString &ProviderPIN,
                                  const QString &PINQualifier)
{
    const Row &provider = rows.provider;
    const bool organisation = provider.integer(QStringLiteral("EntityType")) == 2;
    const QString npi = col(provider, "National Provider Identifier");
    checkNpiOnly(state, npi);
    writeNM1(state, QStringLiteral("71"), organisation ? organisationName(provider) : personName(provider),
             npiOrTaxId(provider));
    writeTaxonomy(state, QStringLiteral("AT"), taxonomyOrSpecialty(col(provider, "Taxonomy_Code"), col(provider, "Specialty")));
    writeAttendingPin(state, ProviderPIN, PINQualifier);
    const bool employer = provider.flag(QStringLiteral("Federal Tax ID Indicator"));
    if ((!state.options.npiOnly || listed(state.options.taxIdPayers, col(rows.payer, "EMC Payor Number"))) && hasNpi(npi)
        && !col(provider, "SSN or Fed Tax ID").isEmpty() && (employer || !organisation))
        writeTaxIdRef(state, provider);
    writeUpinAndLicense(state, provider, col(rows.payer, "Type"));
}

void ProviderLoops::Build2310Bi_a(BuildState &state, const CurrentRows &, const Row &claim)
{
    if (!hasOperatingProvider(state, claim))
        return;
    const QString code = col(claim, "Operating_Provider");
    const std::optional<Row> named = namedProvider(state, claim, code, "operating", "2310B");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the operating provider", code);
    const Row &op = *named;
    const Identification id = npiOrTaxId(op);
    writeNM1(state, QStringLiteral("72"), personName(op), id);
    checkIdentified(state, id.present(), QStringLiteral("Operating Provider"), code, QStringLiteral("2310B"));
    if (state.options.npiOnly)
        return;
    writeRef(state, QStringLiteral("1G"), col(op, "UPIN"));
    writeRef(state, QStringLiteral("0B"), col(op, "License Number"));
}

void ProviderLoops::Build2310Ci_a(BuildState &state, const CurrentRows &, const Row &claim)
{
    const QString code = col(claim, "Other_Provider");
    const std::optional<Row> named = namedProvider(state, claim, code, "other", "2310C");
    if (!named)
        return;
    const RecordBeingWritten record(state, "the other provider", code);
    const Row &other = *named;
    const Identification id = npiOrTaxId(other);
    writeNM1(state, QStringLiteral("73"), personName(other), id);
    checkIdentified(state, id.present(), QStringLiteral("Other Provider"), code, QStringLiteral("2310C"));
    if (state.options.npiOnly)
        return;
    writeRef(state, QStringLiteral("1G"), col(other, "UPIN"));
    writeRef(state, QStringLiteral("0B"), col(other, "License Number"));
}
