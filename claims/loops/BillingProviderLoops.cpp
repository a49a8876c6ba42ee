// The billing and pay-to provider loops of the older data layouts (below data version 27): the
// provider's identifiers come from its MWPHY row, its class (MWPCL) and its PINs (MWPINS).
#include "claims/loops/ProviderLoops.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/loops/BillingProviderParts.h"
#include "claims/loops/ProviderSegments.h"
#include "core/data/TdmQuery.h"

using namespace ansisegments;
using namespace providerloops;
using namespace billingprovider;

namespace {

// The professional group decision: a group NPI bills by the group unless the payer keeps a provider
// with a PIN individual; NPI-only without a group NPI bills individually; the receiver's
// "GroupPractice" overrides both when the options say so.
bool billedByGroup(const BuildState &state, const CurrentRows &rows, const ProviderIds &ids, const QString &payerId)
{
    // The start value stands when neither NPI branch below decides, for example for a provider
    // with no group NPI outside NPI-only mode. It also stands for an excepted payer where the
    // provider has both a PIN and a group number.
    bool group = ids.hasGroupId();
    if (hasNpi(col(rows.provider, "GroupNPI"))) {
        // A payer in groupExPayers keeps the provider individual only if there is a PIN to bill
        // with and no group number. With PIN "123", an empty groupId and NPI-only off, group
        // becomes false; with an empty PIN the same payer gets group billing.
        if (ids.pin.isEmpty() || !listed(state.options.groupExPayers, payerId))
            group = true;
        else if (ids.groupId.isEmpty() && !state.options.npiOnly)
            group = false;
    } else if (state.options.npiOnly) {
        group = false;
    }
    // This has to come last, because the receiver's flag replaces whatever was decided above. It
    // is also the one way to get group billing in NPI-only mode without a group NPI, the case for
    // which Build2010_a then calls reportGroupNpi.
    if (state.options.useGroup)
        group = rows.receiver.flag(QStringLiteral("GroupPractice"));
    return group;
}

// The tax number of the provider's "SSN or Fed Tax ID".
QString providerTax(const CurrentRows &rows)
{
    return taxNumber(col(rows.provider, "SSN or Fed Tax ID"));
}

// One flag drives both codings of the provider's tax number: 24 or 34 in NM108, and EI or SY in
// REF. The name segment and the reference thus agree on the kind of number.
bool employerId(const CurrentRows &rows)
{
    return rows.provider.flag(QStringLiteral("Federal Tax ID Indicator"));
}

// NM1*85/NM1*87 identification of the group: group NPI, practice tax ID, provider tax ID.
Identification groupIdentification(const CurrentRows &rows)
{
    const QString groupNpi = col(rows.provider, "GroupNPI");
    const QString practiceTax = col(rows.practice, "Federal Tax ID");
    // The first identifier found wins, and a tax number goes into NM1 only without a group NPI.
    // Callers that write NM1 with an NPI therefore send the tax number in a separate REF.
    if (hasNpi(groupNpi))
        return {QStringLiteral("XX"), groupNpi};
    if (!practiceTax.isEmpty())
        return {QStringLiteral("24"), taxNumber(practiceTax)};
    // This last choice is returned even when the provider has no tax number stored, so callers
    // pass id.present() to checkIdentified after writing the segment.
    return {employerId(rows) ? QStringLiteral("24") : QStringLiteral("34"), providerTax(rows)};
}

bool missingTaxonomy(const QString &taxonomy, const Row &provider)
{
    // Only the length is tested: a result such as 207Q00000X has 10 characters and counts as
    // present, while an empty or shorter one marks the row as missing.
    return taxonomyOrSpecialty(taxonomy, col(provider, "Specialty")).size() != 10;
}

void reportGroupNpi(BuildState &state, const CurrentRows &rows, const char *groupWords)
{
    // Two errors are added: the general one, then the provider and insurance that probably caused
    // it. groupWords is joined on directly, so it must begin with a space.
    state.addError(kNoNpi);
    state.addError(QStringLiteral("Most likely the Provider: ") + col(rows.provider, "Code")
                   + QStringLiteral(" and Insurance: ") + col(rows.payer, "InsuranceCarrier") + QLatin1String(groupWords));
}

void reportProviderNpi(BuildState &state, const CurrentRows &rows)
{
    state.addError(QStringLiteral("The Billing Provider (") + col(rows.provider, "Code")
                   + QStringLiteral(") does not have a NPI. It is required when sending NPI only claims."));
}

// REF*1G with the UPIN and REF*0B with the licence, or in NPI-only mode the licence for workers'
// compensation alone; `upinForMedicaid` false leaves out the UPIN for Medicaid payers.
void writePersonIds(BuildState &state, const CurrentRows &rows, bool upinForMedicaid)
{
    const QString type = col(rows.payer, "Type");
    const QString license = col(rows.provider, "License Number");
    if (state.options.npiOnly) {
        // In NPI-only mode the UPIN is left out for every payer type, and the return below keeps
        // the licence from being written twice for workers' compensation.
        if (type == QLatin1String("Worker's Comp"))
            writeRef(state, QStringLiteral("0B"), license);
        return;
    }
    // For a Medicaid payer with `upinForMedicaid` false only REF*0B is written; any other type
    // gets both. Build2010_a passes true and Build2010i_a passes false.
    if (upinForMedicaid || type != QLatin1String("Medicaid"))
        writeRef(state, QStringLiteral("1G"), col(rows.provider, "UPIN"));
    writeRef(state, QStringLiteral("0B"), license);
}

// REF*EI or REF*SY with the provider's tax number.
void writeProviderTaxRef(BuildState &state, const CurrentRows &rows)
{
    writeRef(state, employerId(rows) ? QStringLiteral("EI") : QStringLiteral("SY"), providerTax(rows));
}

}  // namespace

// Settles the identifiers and the group decision first, records them in the verification row, and
// then writes the segments. The order of the calls is the order in the claim: PRV, NM1, N3 and N4,
// the REFs, PER, and last the optional pay-to loop. Missing identifiers are reported as errors,
// but the loop is still written to its end.
BillingProviderResult ProviderLoops::Build2010_a(BuildState &state, const CurrentRows &rows)
{
    const Row &provider = rows.provider;
    const QString payerId = col(rows.payer, "EMC Payor Number");
    const QString code = col(provider, "Code");
    const bool npiOnly = state.options.npiOnly;

    const ProviderIds ids = GetProviderID(state, rows, code, QStringLiteral("2010AA"));
    BillingProviderResult result;
    result.ProviderPIN = ids.pin;
    result.PINQualifier = ids.pinQualifier;
    result.GroupBilling = billedByGroup(state, rows, ids, payerId);
    result.ProviderSignature = signatureFlag(state, rows);

    const QString groupNpi = col(provider, "GroupNPI");
    const QString npi = col(provider, "National Provider Identifier");
    const QString practiceTax = col(rows.practice, "Federal Tax ID");
    VerifyTables::BatchRow batch = batchRow(state, rows, result.ProviderSignature);
    batch.providerId = ids.pin;
    // Group columns are filled only for group billing, so the verification row shows the
    // identifiers that belong to the way the claim is billed.
    batch.providerGroup = result.GroupBilling ? ids.groupId : QString();
    batch.providerNpi = hasNpi(npi) ? npi : QString();
    batch.groupNpi = result.GroupBilling ? groupNpi : QString();
    batch.missingTaxonomy = missingTaxonomy(col(provider, "Taxonomy_Code"), provider);
    dm_.verify.AddCVverifyBat(batch);

    QString billingName;
    QString entityType;
    if (result.GroupBilling) {
        entityType = QStringLiteral("2");
        // The group's taxonomy is taken from the provider's Description. The validity test keeps
        // ordinary descriptive text out of the PRV segment.
        const QString description = col(provider, "Description");
        if ((listed(state.options.loop2010AATaxonomyPayers, payerId) || state.FCHouse == QLatin1String("TMHP"))
            && isValidTaxonomy(description))
            state.write(MakePRV("BI", description, "ZZ"));
        // The ZIP must come from the same record that writeGroupAddress takes the street from, so
        // both depend on ignorePractice. For payer 86916 with qualifier "LU", a groupId of
        // "787011234" is used as the ZIP instead.
        const QString zip = legacyIsZip(state, payerId, ids.groupQualifier, ids.groupId)
            ? ids.groupId
            : col(state.options.ignorePractice ? provider : rows.practice, "Zip Code");
        billingName = groupBillingName(state, rows);
        if (npiOnly && !hasNpi(groupNpi))
            reportGroupNpi(state, rows, " have a legacy group number but you are not sending a Group NPI.");
        const Identification id = groupIdentification(rows);
        writeGroupName(state, rows, QStringLiteral("85"), {entityType, billingName, {}, {}}, id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writeGroupAddress(state, rows, zip);
        if (!npiOnly)
            writeRef(state, ids.groupQualifier, ids.groupId);
        // With an NPI in NM109 the tax number needs its own REF*EI; without one,
        // groupIdentification has already put it in NM1. The practice's number comes first, unless
        // the practice is ignored, and a provider's number that is not an employer ID is not
        // written here.
        if (hasNpi(groupNpi)) {
            if (!state.options.ignorePractice && !practiceTax.isEmpty())
                writeRef(state, QStringLiteral("EI"), taxNumber(practiceTax));
            else if (employerId(rows))
                writeRef(state, QStringLiteral("EI"), providerTax(rows));
        }
        writeReceiverRefs(state, rows, true);
        writeBs085Ref(state, rows, true);
    } else {
        // The billing taxonomy is left out only for a payer listed in force2310BPayers and not in
        // force2310ExPayers. A payer in both lists, or in neither, still gets it.
        if (!(listed(state.options.force2310BPayers, payerId) && !listed(state.options.force2310ExPayers, payerId)))
            writeTaxonomy(state, QStringLiteral("BI"), taxonomyOrSpecialty(col(provider, "Taxonomy_Code"), col(provider, "Specialty")));
        const bool organisation = provider.integer(QStringLiteral("EntityType")) == 2;
        Name name = organisation ? organisationName(provider) : personName(provider);
        entityType = name.entityType;
        // The name is kept for the pay-to loop below, which repeats it in NM1*87.
        billingName = name.last;
        if (npiOnly && !hasNpi(npi))
            reportProviderNpi(state, rows);
        // The middle name goes out only for the paper and print payer IDs. It must be cleared
        // before writeNM1 uses the name.
        if (!isPartOf(payerId, QStringLiteral("PAPER;PRINT")))
            name.middle.clear();
        const QString zip = legacyIsZip(state, payerId, ids.pinQualifier, ids.pin) ? ids.pin : col(provider, "Zip Code");
        const Identification id = npiOrTaxId(npi, employerId(rows), col(provider, "SSN or Fed Tax ID"));
        writeNM1(state, QStringLiteral("85"), name, id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writeProviderAddress(state, rows, zip);
        // With qualifier EI or SY the PIN is itself the tax number. It is then written even in
        // NPI-only mode, and the tax REF at the end of this branch is skipped so that the number
        // does not appear twice.
        const bool taxQualifier = ids.pinQualifier == QLatin1String("EI") || ids.pinQualifier == QLatin1String("SY");
        if (taxQualifier || !npiOnly || payerId == QLatin1String("IL621"))
            writeRef(state, ids.pinQualifier, ids.pin);
        writeReceiverRefs(state, rows, false);
        writeBs085Ref(state, rows, false);
        // UPIN and licence belong to a person, so a provider row with EntityType 2 gets neither.
        if (!organisation)
            writePersonIds(state, rows, true);
        if (!taxQualifier && hasNpi(npi) && !col(provider, "SSN or Fed Tax ID").isEmpty())
            writeProviderTaxRef(state, rows);
    }
    writeContact(state, rows, payerId);

    if (state.options.send2010AB) {
        Identification id = groupIdentification(rows);
        // True in exactly the case where groupIdentification falls through to qualifier "34". Only
        // then does NM1*87 take the entity type of the billing loop; with an NPI or an employer
        // number it is sent as an organisation, "2".
        const bool providerSsn = !hasNpi(groupNpi) && practiceTax.isEmpty() && !employerId(rows);
        writeGroupName(state, rows, QStringLiteral("87"), {providerSsn ? entityType : QStringLiteral("2"), billingName, {}, {}},
                       id);
        checkIdentified(state, id.present(), QStringLiteral("2010AB"), code);
        const Row &practice = rows.practice;
        // The marker works through its lifetime: it names the Practice Information as the source
        // of what is written until this block ends, so it must stand before the address.
        const RecordBeingWritten practiceRecord(state, RecordBeingWritten::PracticeInformation{});
        writeAddress(state, col(practice, "Street 1"), col(practice, "Street 2"), col(practice, "City"),
                     col(practice, "State"), col(practice, "Zip Code"));
        checkStreet(state, col(practice, "Street 1"), col(practice, "Street 2"),
                    QStringLiteral("The Billing Service Information has a blank street address."));
        checkCityStateZip(state, col(practice, "City"), col(practice, "State"), col(practice, "Zip Code"),
                          QStringLiteral("The Billing Service Information has an invalid City, State, Zip Code."));
        if (!npiOnly || payerId == QLatin1String("IL621"))
            writeRef(state, ids.groupQualifier, ids.groupId);
        // Unlike in the billing loop, ignorePractice is not asked here, because this loop carries
        // the practice's address in any case.
        if (hasNpi(groupNpi)) {
            if (!practiceTax.isEmpty())
                writeRef(state, QStringLiteral("EI"), taxNumber(practiceTax));
            else if (employerId(rows))
                writeRef(state, QStringLiteral("EI"), providerTax(rows));
        }
    }
    return result;
}

// Here ignorePractice alone chooses between the practice and the provider as the billing provider;
// billedByGroup is not used, and GroupBilling is true either way. This layout writes no receiver
// REFs, contact or pay-to loop.
BillingProviderResult ProviderLoops::Build2010i_a(BuildState &state, const CurrentRows &rows)
{
    const Row &provider = rows.provider;
    const QString code = col(provider, "Code");
    const bool npiOnly = state.options.npiOnly;

    ProviderIds ids = GetProviderID(state, rows, code, QStringLiteral("2010AA"));
    BillingProviderResult result;
    result.ProviderPIN = ids.pin;
    result.PINQualifier = ids.pinQualifier;
    result.GroupBilling = true;
    result.ProviderSignature = signatureFlag(state, rows);

    const QString groupNpi = col(provider, "GroupNPI");
    const QString npi = col(provider, "National Provider Identifier");
    // A provider with a group NPI but no group number lends its PIN to the group. This must
    // precede the verification row and the REFs, which both read ids.groupId: PIN "123" with an
    // empty groupId is recorded and sent as group number "123".
    if (hasNpi(groupNpi) && ids.groupId.isEmpty()) {
        ids.groupId = ids.pin;
        ids.groupQualifier = ids.pinQualifier;
    }

    VerifyTables::BatchRow batch = batchRow(state, rows, result.ProviderSignature);
    batch.providerId = ids.pin;
    batch.providerGroup = ids.groupId;
    batch.providerNpi = hasNpi(npi) ? npi : QString();
    batch.groupNpi = groupNpi;
    batch.missingTaxonomy = missingTaxonomy(col(provider, "Extra 2"), provider);
    dm_.verify.AddCVverifyBat(batch);

    if (!state.options.ignorePractice) {
        const QString practiceTaxonomy = col(rows.practice, "Extra 2");
        const QString providerTaxonomy = col(provider, "Taxonomy_Code");
        // A valid taxonomy in the practice's Extra 2 wins over the provider's own. The error below
        // is added only when neither is valid.
        state.write(MakePRV("BI", isValidTaxonomy(practiceTaxonomy) ? practiceTaxonomy : providerTaxonomy, "ZZ"));
        if (!isValidTaxonomy(practiceTaxonomy) && !isValidTaxonomy(providerTaxonomy))
            state.addError(QStringLiteral("You must place a taxonomy code in Practice Information Extra 2."));
        if (npiOnly && !hasNpi(groupNpi))
            reportGroupNpi(state, rows, " have a group number but you are not sending a Group NPI.");
        const Identification id = groupIdentification(rows);
        writeGroupName(state, rows, QStringLiteral("85"), {QStringLiteral("2"), col(rows.practice, "Practice Name"), {}, {}}, id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writePracticeAddress(state, rows, col(rows.practice, "Zip Code"));
        if (!npiOnly)
            writeRef(state, ids.groupQualifier, ids.groupId);
        // Without a practice tax ID the provider's number is used, and here an SSN is sent too, as
        // REF*SY, which the group branch of Build2010_a does not do.
        if (hasNpi(groupNpi)) {
            const QString practiceTax = col(rows.practice, "Federal Tax ID");
            if (!practiceTax.isEmpty())
                writeRef(state, QStringLiteral("EI"), taxNumber(practiceTax));
            else if (!col(provider, "SSN or Fed Tax ID").isEmpty())
                writeProviderTaxRef(state, rows);
        }
    } else {
        if (npiOnly && !hasNpi(npi))
            reportProviderNpi(state, rows);
        const Identification id = npiOrTaxId(npi, employerId(rows), col(provider, "SSN or Fed Tax ID"));
        writeNM1(state, QStringLiteral("85"), personName(provider), id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writeProviderAddress(state, rows, col(provider, "Zip Code"));
        if (!npiOnly) {
            // One legacy number is sent, the group's before the PIN. For a provider with a group
            // NPI, groupId may already hold the PIN from the step above.
            if (!ids.groupId.isEmpty())
                writeRef(state, ids.groupQualifier, ids.groupId);
            else
                writeRef(state, ids.pinQualifier, ids.pin);
        }
        // Passing false holds back the UPIN for Medicaid payers in this layout.
        writePersonIds(state, rows, false);
        if (hasNpi(npi) && !col(provider, "SSN or Fed Tax ID").isEmpty())
            writeProviderTaxRef(state, rows);
    }
    return result;
}
