// The billing and pay-to provider loops of data version 27 on: the identifiers come from the
// provider's and the practice's identifier rules (MWEDI_ID) and the pay-to address from MWBSP.
#include "claims/loops/ProviderLoops.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/BillingProviderParts.h"
#include "claims/loops/PayToStore.h"
#include "claims/loops/ProviderSegments.h"
#include "core/data/TdmQuery.h"

using namespace ansisegments;
using namespace providerloops;
using namespace billingprovider;

namespace {

// The payer ID of the newer layouts: the secondary claims payer ID on a secondary build, else the
// primary one.
QString rulePayerId(const BuildState &state, const Row &payer)
{
    const QString secondary = col(payer, "SecondaryClaimsPayerID");
    if (state.secondary() && !secondary.isEmpty())
        return secondary;
    return col(payer, "PrimaryClaimsPayerID");
}

// The legacy filter of the billing loops: "LU" only in NPI-only mode (except, where `wcException`,
// for workers' compensation payers), else the billing qualifier list.
LegacyFilter legacyFilter(const BuildState &state, const CurrentRows &rows, bool wcException)
{
    const bool workersComp = col(rows.payer, "Type") == QLatin1String("Worker's Comp");
    return state.options.npiOnly && !(wcException && workersComp) ? LegacyFilter::LuOnly : LegacyFilter::List;
}

QString practiceRuleOwner(int id)
{
    return QStringLiteral("The Practice Information Practice IDs Rule (%1)").arg(id);
}

QString providerRuleOwner(const CurrentRows &rows)
{
    return QStringLiteral("The Provider (") + col(rows.provider, "Code") + QLatin1Char(')');
}

}  // namespace

void ProviderLoops::openRules(const CurrentRows &rows, bool withPracticeRule)
{
    const QString providerCode = col(rows.provider, "Provider");
    const QString carrier = col(rows.payer, "InsuranceCarrier");
    const QString category = col(rows.payer, "Insurance Class");
    providerRule_ = rules_.rule(rules_.GetEDI_ID_prv(providerCode, carrier, category));
    const bool group = providerRule_.integer(QStringLiteral("Provider Claim Type")) == 2;
    if (withPracticeRule || group) {
        practiceRuleId_ = rules_.GetEDI_ID_pra(providerCode, col(rows.provider, "Class"), carrier, category);
        practiceRule_ = rules_.rule(practiceRuleId_);
    } else {
        practiceRuleId_ = 0;
        practiceRule_ = rules_.rule(-1);
    }
}

BillingProviderResult ProviderLoops::Build2010_b(BuildState &state, const CurrentRows &rows)
{
    const Row &provider = rows.provider;
    const QString code = col(provider, "Code");
    const bool npiOnly = state.options.npiOnly;
    openRules(rows, false);
    const Row &prv = providerRule_;
    const Row &pra = practiceRule_;

    BillingProviderResult result;
    result.GroupBilling = prv.integer(QStringLiteral("Provider Claim Type")) == 2;
    result.ProviderSignature = signatureFlag(state, rows);
    const QString payerId = rulePayerId(state, rows.payer);

    VerifyTables::BatchRow batch = batchRow(state, rows, result.ProviderSignature);
    batch.payor = payerId;
    batch.providerNpi = hasNpi(col(prv, "NPI")) ? col(prv, "NPI") : QString();
    batch.groupNpi = result.GroupBilling ? col(pra, "NPI") : QString();
    batch.missingTaxonomy = col(prv, "Taxonomy Code").size() != 10;
    dm_.verify.AddCVverifyBat(batch);

    const LegacyFilter filter = legacyFilter(state, rows, true);
    const QString practiceTax = col(rows.practice, "Federal Tax ID");
    if (result.GroupBilling) {
        if (rows.payer.flag(QStringLiteral("SendPracticeTaxonomy")) && isValidTaxonomy(col(pra, "Taxonomy Code")))
            state.write(MakePRV("BI", col(pra, "Taxonomy Code"), "ZZ"));
        const QString zip = legacyIsZip(state, payerId, col(pra, "Legacy Qualifier 1").toUpper(), col(pra, "Legacy 1"))
            ? col(pra, "Legacy 1")
            : col(state.options.ignorePractice ? provider : rows.practice, "Zip Code");
        if (npiOnly && !hasNpi(col(pra, "NPI"))) {
            state.addError(kNoNpi);
            state.addError(QStringLiteral("Most likely the ID (%1) for Provider: ").arg(prv.integer(QStringLiteral("ID")))
                           + code + QStringLiteral(" and Insurance: ") + col(rows.payer, "InsuranceCarrier")
                           + QStringLiteral(" uses the Group Provider option and there is no NPI in the practice rule (%1).")
                                 .arg(practiceRuleId_));
        }
        const Identification id = ruleIdentification(pra);
        writeGroupName(state, rows, QStringLiteral("85"), {QStringLiteral("2"), groupBillingName(state, rows), {}, {}}, id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writeGroupAddress(state, rows, zip);
        writeLegacyIds(state, pra, 2, filter, kBillingQualifiers, kBillingQualifiers, practiceRuleOwner(practiceRuleId_));
        if (!col(pra, "NPI").isEmpty()) {
            if (!col(pra, "Tax ID").isEmpty())
                writeRef(state, QStringLiteral("EI"), taxNumber(col(pra, "Tax ID")));
            else if (!practiceTax.isEmpty())
                writeRef(state, QStringLiteral("EI"), taxNumber(practiceTax));
            else
                writeRef(state, QStringLiteral("SY"), taxNumber(col(pra, "SSN")));
        }
        writeReceiverRefs(state, rows, true);
    } else {
        Name name = personName(provider);
        if (!isPartOf(payerId, QStringLiteral("PAPER;PRINT")))
            name.middle.clear();
        const QString zip = legacyIsZip(state, payerId, col(prv, "Legacy Qualifier 1").toUpper(), col(prv, "Legacy 1"))
            ? col(prv, "Legacy 1")
            : col(provider, "Zip Code");
        if (isValidTaxonomy(col(prv, "Taxonomy Code")))
            state.write(MakePRV("BI", col(prv, "Taxonomy Code"), "ZZ"));
        const Identification id = ruleIdentification(prv);
        writeNM1(state, QStringLiteral("85"), name, id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writeProviderAddress(state, rows, zip);
        writeReceiverRefs(state, rows, false);
        writeLegacyIds(state, prv, 3, filter, kBillingQualifiers, kBillingQualifiers, providerRuleOwner(rows));
        if (!col(prv, "Tax ID").isEmpty())
            writeRef(state, QStringLiteral("EI"), taxNumber(col(prv, "Tax ID")));
        else if (!col(prv, "SSN").isEmpty())
            writeRef(state, QStringLiteral("SY"), taxNumber(col(prv, "SSN")));
        else
            writeRef(state, QStringLiteral("EI"), taxNumber(practiceTax));
    }
    writeContact(state, rows, payerId);

    if (state.options.send2010AB) {
        if (!payToRead_) {
            payTo_ = PayToStore(dm_.connDatapath).firstRow();
            payToRead_ = true;
        }
        if (payTo_)
            writePayTo(state, rows, *payTo_, result.GroupBilling);
    }
    return result;
}

void ProviderLoops::writePayTo(BuildState &state, const CurrentRows &rows, const Row &payTo, bool group)
{
    const Row &rule = group ? practiceRule_ : providerRule_;
    const QString npi = col(rule, "NPI");
    const Identification id = npi.isEmpty() ? Identification{} : Identification{QStringLiteral("XX"), npi};
    writeNM1(state, QStringLiteral("87"), {QStringLiteral("2"), col(payTo, "Practice Name"), {}, {}}, id);
    checkIdentified(state, id.present(), QStringLiteral("2010AB"), col(rows.provider, "Code"));
    writeAddress(state, col(payTo, "Street 1"), col(payTo, "Street 2"), col(payTo, "City"), col(payTo, "State"),
                 col(payTo, "Zip Code"));
    checkStreet(state, col(payTo, "Street 1"), col(payTo, "Street 2"),
                QStringLiteral("The Practice Pay-To Information has a blank street address."));
    checkCityStateZip(state, col(payTo, "City"), col(payTo, "State"), col(payTo, "Zip Code"),
                      QStringLiteral("The Practice Pay-To Information has an invalid City, State, Zip Code."));
    writeLegacyIds(state, rule, group ? 2 : 3, legacyFilter(state, rows, false), kBillingQualifiers, kBillingQualifiers,
                   group ? practiceRuleOwner(practiceRuleId_) : providerRuleOwner(rows));
    // The tax ID beside the NPI, as in loop 2010AA: the rule's tax ID, else its SSN.
    if (!col(rule, "Tax ID").isEmpty())
        writeRef(state, QStringLiteral("EI"), taxNumber(col(rule, "Tax ID")));
    else
        writeRef(state, QStringLiteral("SY"), taxNumber(col(rule, "SSN")));
}

BillingProviderResult ProviderLoops::Build2010i_b(BuildState &state, const CurrentRows &rows)
{
    const Row &provider = rows.provider;
    const QString code = col(provider, "Code");
    const bool npiOnly = state.options.npiOnly;
    openRules(rows, true);
    const Row &prv = providerRule_;
    const Row &pra = practiceRule_;

    BillingProviderResult result;
    result.GroupBilling = true;
    result.ProviderSignature = signatureFlag(state, rows);

    VerifyTables::BatchRow batch = batchRow(state, rows, result.ProviderSignature);
    batch.payor = rulePayerId(state, rows.payer);
    batch.providerNpi = col(prv, "NPI");
    batch.groupNpi = col(pra, "NPI");
    batch.missingTaxonomy = col(pra, "Taxonomy Code").size() != 10;
    dm_.verify.AddCVverifyBat(batch);

    const QString practiceNpi = col(pra, "NPI");
    if (!state.options.ignorePractice) {
        if (isValidTaxonomy(col(pra, "Taxonomy Code")))
            state.write(MakePRV("BI", col(pra, "Taxonomy Code"), "ZZ"));
        else
            state.addError(QStringLiteral("You must place a taxonomy code in Practice Information Practice IDs Rule (%1).")
                               .arg(practiceRuleId_));
        if (npiOnly && !hasNpi(practiceNpi)) {
            state.addError(kNoNpi);
            state.addError(QStringLiteral("Most likely the Provider: ") + code + QStringLiteral(" and Insurance: ")
                           + col(rows.payer, "InsuranceCarrier")
                           + QStringLiteral(" have a group number but you are not sending a Group NPI."));
        }
        const QString practiceTax = col(rows.practice, "Federal Tax ID");
        Identification id;
        if (hasNpi(practiceNpi))
            id = {QStringLiteral("XX"), practiceNpi};
        else if (!practiceTax.isEmpty())
            id = {QStringLiteral("24"), taxNumber(practiceTax)};
        writeGroupName(state, rows, QStringLiteral("85"), {QStringLiteral("2"), col(rows.practice, "Practice Name"), {}, {}}, id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writePracticeAddress(state, rows, col(rows.practice, "Zip Code"));
    } else {
        if (npiOnly && !hasNpi(col(provider, "National Provider Identifier")))
            state.addError(QStringLiteral("The Billing Provider (") + code
                           + QStringLiteral(") does not have a NPI. It is required when sending NPI only claims."));
        Identification id;
        if (hasNpi(practiceNpi))
            id = {QStringLiteral("XX"), practiceNpi};
        else if (!col(pra, "Tax ID").isEmpty())
            id = {QStringLiteral("24"), taxNumber(col(pra, "Tax ID"))};
        else
            id = {QStringLiteral("34"), taxNumber(col(pra, "SSN"))};
        writeNM1(state, QStringLiteral("85"), personName(provider), id);
        checkIdentified(state, id.present(), QStringLiteral("2010AA"), code);
        writeProviderAddress(state, rows, col(provider, "Zip Code"));
    }
    if (!npiOnly)
        writeLegacyIds(state, pra, 2, LegacyFilter::List, kBillingQualifiers, kBillingQualifiers,
                       practiceRuleOwner(practiceRuleId_));
    if (hasNpi(practiceNpi)) {
        if (!col(pra, "Tax ID").isEmpty())
            writeRef(state, QStringLiteral("EI"), taxNumber(col(pra, "Tax ID")));
        else
            writeRef(state, QStringLiteral("SY"), taxNumber(col(pra, "SSN")));
    }
    if (state.options.thcic)
        writeRef(state, QStringLiteral("1J"), rows.ediReceiver.text(QStringLiteral("Extra 2")));
    return result;
}
