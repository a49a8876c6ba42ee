#include "claims/loops/OtherPayerLoops.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/PartyParts.h"
#include "claims/loops/ProviderLoops.h"
#include "core/data/TdmQuery.h"
#include "x12/SegmentRules.h"
#include "x12/TextFilters.h"
#include "x12/X12Value.h"

#include <optional>

using namespace ansisegments;

namespace otherpayerloops {

namespace {

// The other subscriber's columns of the run: "#2" on a primary run, "#1" on a secondary one.
struct OtherPolicy {
    QString insured, relationship, policyNumber, groupNumber;
};

OtherPolicy otherPolicy(const ClaimPass &p)
{
    const char *n = p.secondary() ? "1" : "2";
    const auto c = [&](const char *name) { return p.claim.text(QLatin1String(name) + QLatin1String(n)); };
    return {c("Insured #"), c("Insured Relationship #"), c("Policy Number #"), c("Group Number #")};
}

std::string buildSBR2(const ClaimPass &p, const OtherPolicy &policy)
{
    const Row &other = *p.otherPayer;
    const QString type = col(other, "Type");
    QString group = policy.groupNumber;
    if (group.toUpper() == QLatin1String("NONE"))
        group.clear();
    QString insuranceType = QStringLiteral("C1");
    if (p.state.institutional())
        insuranceType.clear();
    else if (type == QLatin1String("Medicaid"))
        insuranceType = QStringLiteral("MC");
    else if (type == QLatin1String("Medicare"))
        insuranceType = p.secondary() ? QStringLiteral("MP") : QStringLiteral("MB");
    return MakeSBR(p.secondary() ? "P" : "S", otherRelationshipCode(policy.relationship), group,
                   col(other, "Plan Name"), insuranceType, otherFilingIndicator(type));
}

std::string buildOI(const ClaimPass &p)
{
    QString certification = QStringLiteral("Y");
    if (p.state.practiceOptions.flag(QStringLiteral("Enforce Accept Assignment")))
        certification = p.claim.flag(QStringLiteral("pSignatureOnFile")) ? QStringLiteral("Y") : QStringLiteral("N");
    return MakeOI(certification, p.state.institutional() ? "" : "C", certification);
}

// A remark code is written upper-cased, as the published list spells it ("n130" is N130); one that
// is not of the list's shape once cleaned (a control character pasted in, a blank inside, "XYZ99")
// would be sent as no code or another one, so it is named instead.
void checkRemarkCodes(ClaimPass &p)
{
    for (const char *column : {"Remark Code 1", "Remark Code 2", "Remark Code 3", "Remark Code 4", "Remark Code 5"}) {
        const QString code = col(p.claim, column);
        const std::string written = RemarkCodeElement(code);
        if (code.isEmpty() || x12::IsRemarkCode(written))
            continue;
        QString shown = code;
        for (QChar &c : shown) {
            if (!c.isPrint())
                c = QLatin1Char('?');   // an invisible character is shown where it stands
        }
        p.state.addError(QStringLiteral("%1: the %2 \"%3\" of the primary payer's answer is not a remark code the "
                                        "claim file can carry: it takes %4.")
                             .arg(p.claimLabel(), QLatin1String(column), shown, QLatin1String(x12::kRemarkCodeForm)));
    }
}

std::string buildMOA(ClaimPass &p)
{
    checkRemarkCodes(p);
    const Row &c = p.claim;
    MOAValues v;
    v.reimbursementRate = c.money(QStringLiteral("Reimbursement Rate"));
    v.hcpcsPayableAmount = c.money(QStringLiteral("HCPCS Payable"));
    v.remarkCode1 = col(c, "Remark Code 1");
    v.remarkCode2 = col(c, "Remark Code 2");
    v.remarkCode3 = col(c, "Remark Code 3");
    v.remarkCode4 = col(c, "Remark Code 4");
    v.remarkCode5 = col(c, "Remark Code 5");
    v.esrdPaymentAmount = c.money(QStringLiteral("ESRD Paid"));
    v.nonPayableProfessionalComponent = c.money(QStringLiteral("Professional Component Billed"));
    return MakeMOA(v);
}

// Whether an identifier keeps something once cleaned as NM109 cleans it.
bool identifierWritable(const QString &identifier)
{
    return !x12::Trimmed(x12::StripX12Delimiters(x12::Value(identifier).str())).empty();
}

void reportOtherPolicyNumber(ClaimPass &p, const OtherPolicy &policy)
{
    const QString column = QStringLiteral("Policy Number #") + (p.secondary() ? QLatin1Char('1') : QLatin1Char('2'));
    const QString insured = policy.insured == col(p.claim, "pChartNumber")
        ? QStringLiteral("the patient")
        : QStringLiteral("the other insured (chart %1)").arg(policy.insured);
    if (policy.policyNumber.trimmed().isEmpty())
        p.state.addError(QStringLiteral("%1 does not have the other insured's policy number: the case's %2 of %3 is "
                                        "blank.")
                             .arg(p.claimLabel(), column, insured));
    else
        p.state.addError(QStringLiteral("%1: the case's %2 \"%3\" of %4 holds no character a claim file can carry "
                                        "as a policy number; correct it in the practice program.")
                             .arg(p.claimLabel(), column, policy.policyNumber, insured));
}

// An other subscriber who is not in the patient list (the case names none, or a chart since deleted)
// cannot be written: named with the claim and the case's column.
void reportMissingInsured(ClaimPass &p, const OtherPolicy &policy)
{
    const QString column = QStringLiteral("Insured #") + (p.secondary() ? QLatin1Char('1') : QLatin1Char('2'));
    p.state.addErrorOnce(policy.insured.trimmed().isEmpty()
                             ? QStringLiteral("%1: the case's %2 is blank, so the other insured cannot be written.")
                                   .arg(p.claimLabel(), column)
                             : QStringLiteral("%1: the case's %2 \"%3\" is not in the patient list, so the other "
                                              "insured cannot be written.")
                                   .arg(p.claimLabel(), column, policy.insured));
}

// DMG, OI, (MOA), NM1*IL, N3, N4 and REF*IG of the other subscriber, who is the patient or another
// patient of the practice.
void writeOtherSubscriber(ClaimPass &p, const OtherPolicy &policy, bool withAdjudication)
{
    const Row &c = p.claim;
    struct Person {
        QString chart, last, first, middle, street1, street2, city, state, zip, country, sex;
        QDate born;
    } person;
    const bool patient = policy.insured == col(c, "pChartNumber");
    bool found = true;
    if (!patient) {
        platform::db::Query q = p.dm.claims.qrySubscriberI(policy.insured);
        found = q.next();
        if (found) {
            const Row s = Row::current(q);
            person = {col(s, "Chart Number"), col(s, "Last Name"), col(s, "First Name"), col(s, "Middle Initial"),
                      col(s, "Street 1"), col(s, "Street 2"), col(s, "City"), col(s, "State"), col(s, "Zip Code"),
                      col(s, "Country"), col(s, "Sex"), claimDate(s, "Date of Birth")};
        } else {
            reportMissingInsured(p, policy);
        }
    } else {
        person = {col(c, "pChartNumber"), col(c, "pLastName"), col(c, "pFirstName"), col(c, "pMiddleInitial"),
                  col(c, "pStreet1"), col(c, "pStreet2"), col(c, "pCity"), col(c, "pState"), col(c, "pZipCode"),
                  col(c, "pCountry"), col(c, "pSex"), claimDate(c, "pDateOfBirth")};
    }

    // The values of another patient of the practice are that patient's record, named in the messages
    // of its demographics, name and address; the OI, MOA and group number are the claim's and case's.
    std::optional<RecordBeingWritten> record;
    const auto personsRecord = [&] {
        if (!patient)
            record.emplace(p.state, "the other insured", policy.insured);
    };
    personsRecord();
    if (person.born.isNull()) {
        if (found)
            partyparts::reportNoDateOfBirth(p, patient ? p.chartNumber() : p.secondary() ? person.chart : policy.insured,
                                            patient);
    } else {
        p.state.write(MakeDMG(D8Date(person.born), person.sex, ""));
    }
    record.reset();
    p.state.write(buildOI(p));
    if (withAdjudication)
        p.state.write(buildMOA(p));
    personsRecord();
    // NM108 and NM109 are required in loop 2330A: a policy number that is blank, or holds nothing a
    // claim file can carry, stops the claim instead of a name sent without its identifier.
    if (!identifierWritable(policy.policyNumber))
        reportOtherPolicyNumber(p, policy);
    p.state.write(MakeNM1("IL", "1", person.last, person.first, person.middle, "MI", policy.policyNumber));
    p.state.write(MakeN3(person.street1, person.street2));
    const QString country = QStringLiteral(";MX;IT;").contains(person.country.toUpper()) && !person.country.isEmpty()
        ? person.country.toUpper()
        : QString();
    p.state.write(MakeN4(person.city, person.state.toUpper(), person.zip, country));
    record.reset();
    if (!policy.groupNumber.isEmpty())
        p.state.write(MakeREF("IG", policy.groupNumber));
}

// NM1*PR of loop 2330B with the other payer's ID; NM109 is required, so a payer without an ID is
// reported with the claim (and the name alone written).
void writeOtherPayerName(ClaimPass &p, const Row &other, const QString &id)
{
    const RecordBeingWritten record(p.state, "the insurance carrier", col(other, "Code"));
    if (id.isEmpty()) {
        p.state.addError(QStringLiteral("Claim ") + p.claimNumber() + QStringLiteral(": the other insurance carrier ")
                         + col(other, "Code") + QStringLiteral(" does not have a payer ID."));
        p.state.write(MakeNM1("PR", "2", col(other, "Name"), "", "", "", ""));
        return;
    }
    p.state.write(MakeNM1("PR", "2", col(other, "Name"), "", "", "PI", id));
}

// NM1*PR of loop 2330B.
void writeOtherPayer(ClaimPass &p, bool crossover)
{
    const Row &other = *p.otherPayer;
    const QString column = p.payerIdColumn(other);
    QString id;
    if (!crossover)
        id = column.isEmpty() ? QStringLiteral("99999") : column;
    else if (col(p.payer(), "Type") == QLatin1String("Medicare"))
        id = col(other, "EMC Extra 1").isEmpty() ? QStringLiteral("99999") : col(other, "EMC Extra 1");
    else if (p.dataVersion() > 26)
        id = column.isEmpty() ? QStringLiteral("99999") : column;
    else
        id = column;
    writeOtherPayerName(p, other, id);
}

// NM1*PR of loop 2330B of an institutional secondary claim: the primary payer's ID, "99999" when the
// billed payer is Medicare; a primary payer without an ID is reported.
void writeInstitutionalPrimaryPayer(ClaimPass &p)
{
    const Row &other = *p.otherPayer;
    const QString column = p.payerIdColumn(other);
    const bool medicare = col(p.payer(), "Type") == QLatin1String("Medicare");
    writeOtherPayerName(p, other, column.isEmpty() || !medicare ? column : QStringLiteral("99999"));
}

// What the primary payer paid: the remittance's amount, or the primary payments posted to the claim.
platform::Money primaryPaid(ClaimPass &p)
{
    const Row &c = p.claim;
    if (!c.isNull(QStringLiteral("Payer Amount Paid")))
        return c.money(QStringLiteral("Payer Amount Paid"));
    platform::db::Query total = p.dm.claims.qryPaytotal(c.integer(QStringLiteral("Claim Number")));
    return total.next() ? total.money(QStringLiteral("total")) : platform::Money();
}

// Loop 2330E (institutional: 2330D): the claim's provider as the other payer knows it (data version 26 and below).
void writeOtherPayerProvider(ClaimPass &p)
{
    if (p.dataVersion() > 26)
        return;
    const QString code = col(p.provider(), "Code");
    ProviderPinLookup pins = p.providers.GetProviderIDs(p.state);
    const ProviderIds ids = pins.GetProviderID2(code, QStringLiteral("2330E"), p.claim, *p.otherPayer);
    const bool taxId = p.provider().flag(QStringLiteral("Federal Tax ID Indicator"));
    if (ids.pin.isEmpty() && !taxId)
        return;
    if (p.state.options.npiOnly)
        return;
    p.state.write(MakeNM1(p.state.institutional() ? "71" : "82", "1", "", "", "", "", ""));
    const QString taxNumber = col(p.provider(), "SSN or Fed Tax ID");
    if (!ids.pin.isEmpty())
        p.state.write(MakeREF(ids.pinQualifier, ids.pin));
    else if (!taxNumber.isEmpty() && taxId)
        p.state.write(MakeREF("EI", x12::AlphaNumOnly(taxNumber, true)));
}

}  // namespace

QString otherRelationshipCode(const QString &relationship)
{
    if (relationship == QLatin1String("Self"))
        return QStringLiteral("18");
    if (relationship == QLatin1String("Spouse"))
        return QStringLiteral("01");
    if (relationship == QLatin1String("Child"))
        return QStringLiteral("19");
    return QStringLiteral("21");
}

QString otherFilingIndicator(const QString &type)
{
    static const std::pair<const char *, const char *> codes[] = {
        {"Medicaid", "MC"}, {"Medicare", "MB"}, {"Blue Cross/Shield", "BL"}, {"Tricare/Champus", "CH"},
        {"ChampsVA", "VA"}, {"HMO", "16"}, {"PPO", "12"},
    };
    for (const auto &[name, code] : codes) {
        if (type == QLatin1String(name))
            return QLatin1String(code);
    }
    return QStringLiteral("CI");
}

void Build2320_1(ClaimPass &p)
{
    if (!p.otherPayer)
        return;
    const OtherPolicy policy = otherPolicy(p);
    p.state.write(buildSBR2(p, policy));
    writeOtherSubscriber(p, policy, false);
    writeOtherPayer(p, true);
    writeOtherPayerProvider(p);
}

void Build2320_2(ClaimPass &p)
{
    if (!p.otherPayer)
        return;
    const OtherPolicy policy = otherPolicy(p);
    const Row &c = p.claim;
    p.state.write(buildSBR2(p, policy));

    // A payment is written as the positive amount paid, also where it was stored negative.
    p.state.write(MakeAMT("D", primaryPaid(p).abs()));
    p.state.write(MakeAMT("B6", p.totalAllowed));
    for (const auto &[qualifier, column] : {std::pair{"F2", "Patient Responsible"}, {"D8", "Discount Amount"},
                                            {"DY", "Per Day Limit"}, {"F5", "Patient Amount Paid"}, {"T", "Tax"},
                                            {"T2", "Pre-Tax Claim Total"}})
        p.state.write(MakeAMT(qualifier, c.money(QLatin1String(column)).abs()));

    writeOtherSubscriber(p, policy, true);
    writeOtherPayer(p, false);
    const QString primaryClaimNumber = col(c, "PC Claim Number 1");
    if (!primaryClaimNumber.isEmpty())
        p.state.write(MakeREF("2U", primaryClaimNumber));
    writeOtherPayerProvider(p);
}

void Build2320_2i(ClaimPass &p)
{
    if (!p.otherPayer)
        return;
    const OtherPolicy policy = otherPolicy(p);
    p.state.write(buildSBR2(p, policy));
    p.state.write(MakeAMT("C4", primaryPaid(p).abs()));
    p.state.write(MakeAMT("B6", p.totalAllowed));
    writeOtherSubscriber(p, policy, true);
    writeInstitutionalPrimaryPayer(p);
    const QString primaryClaimNumber = col(p.claim, "PC Claim Number 1");
    if (!primaryClaimNumber.isEmpty())
        p.state.write(MakeREF("2U", primaryClaimNumber));
    writeOtherPayerProvider(p);
}

}  // namespace otherpayerloops
