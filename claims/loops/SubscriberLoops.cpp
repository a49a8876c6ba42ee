#include "claims/loops/SubscriberLoops.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/builder/ClaimSelection.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/PartyParts.h"
#include "core/data/TdmQuery.h"
#include "x12/TextFilters.h"

#include <QHash>

#include <optional>

using namespace ansisegments;
using partyparts::Address;
using partyparts::addressOf;
using partyparts::checkAddress;
using partyparts::writeAddress;

namespace subscriberloops {

namespace {

const QString kGroupFromPlanPayers = QStringLiteral(";66917;86916;SHP11;80314;47195;38692;26375;26374;TXCSM;");
const QString kGroupPlanNames = QStringLiteral(";CSN;CA1;CCP;DE1;DM2;DM3;EC1;EP1;FP3;HA1;IM1;MA1;MA2;TB1;WC1;");
const QString kMedicareTypeCodes = QStringLiteral(";12;13;14;15;16;41;42;43;47;");
const QString kPayerSecondaryQualifiers = QStringLiteral(";2U;FY;NF;TJ;");

// SBR05: empty on a primary run; on a secondary run a Medicare payer gets the secondary payer type.
QString insuranceTypeCode(const ClaimPass &p)
{
    if (!p.secondary() || col(p.payer(), "Type") != QLatin1String("Medicare"))
        return {};
    const QString code = col(p.claim, "Insurance_Type_Code");
    if (occursIn(code, kMedicareTypeCodes))
        return code;
    if (col(p.claim, "Insured #1") == col(p.claim, "Insured"))
        return QStringLiteral("12");
    return col(p.claim, "Insured Relationship #1") == QLatin1String("Spouse") ? QStringLiteral("43")
                                                                             : QStringLiteral("12");
}

QString groupNumber(const ClaimPass &p)
{
    QString group = col(p.claim, "Group Number");
    if (group.toUpper() == QLatin1String("NONE"))
        group.clear();
    if (group.isEmpty() && occursIn(p.state.PayerID, kGroupFromPlanPayers)) {
        const QString plan = col(p.payer(), "Plan Name");
        if (kGroupPlanNames.contains(QLatin1Char(';') + plan + QLatin1Char(';')))
            group = plan;
        else if (p.claim.flag(QStringLiteral("EPSDT")))
            group = QStringLiteral("EP1");
    }
    return group;
}

// REF*Y4: the property and casualty claim number for a workers' compensation payer.
void writePropertyCasualtyNumber(ClaimPass &p)
{
    const QString number = col(p.claim, "PCClaimNumber");
    if (number.isEmpty())
        return;
    if (p.payerIdColumn(p.payer()) == QLatin1String("31059") || col(p.payer(), "Type") == QLatin1String("Worker's Comp"))
        p.state.write(MakeREF("Y4", number));
}

void writeSocialSecurity(ClaimPass &p, const char *column)
{
    const QString social = col(p.claim, column);
    if (p.state.PayerID == QLatin1String("01260") && !social.isEmpty())
        p.state.write(MakeREF("SY", x12::AlphaNumOnly(social)));
}

QString selfMessagePrefix(const ClaimPass &p, const char *opening)
{
    return QLatin1String(opening) + p.claimNumber() + QStringLiteral(" CHART: ") + col(p.claim, "pChartNumber")
           + QStringLiteral(" CASE:") + p.caseNumber() + QStringLiteral("  the ");
}

void writeSubscriberLevel(ClaimPass &p)
{
    const QString sequence = p.state.sequenceCode();
    const QString typeCode = insuranceTypeCode(p);
    const QString filing = claimFilingIndicator(col(p.payer(), "Type"));
    const QString plan = col(p.payer(), "Plan Name");
    if (!p.patientIsSubscriber) {
        p.state.write(MakeHL(p.subscriberHL, p.state.billingProviderHL, "22", "1"));
        p.state.write(MakeSBR(sequence, "", p.groupNumber, plan, typeCode, filing));
    } else {
        p.state.write(MakeHL(p.subscriberHL, p.state.billingProviderHL, "22", "0"));
        if (col(p.claim, "Insured Relationship") == QLatin1String("Self"))
            p.state.write(MakeSBR(sequence, "18", p.groupNumber, plan, typeCode, filing));
        else
            p.state.addError(selfMessagePrefix(p, "In claim ")
                             + QStringLiteral("\"Insured #1\" chart number is the same as the patient's chart number "
                                              "and the \"Insured Relationship #1\" is not marked self."));
    }
    if (p.policyNumber.isEmpty())
        p.state.addError(QStringLiteral("The patient ") + col(p.claim, "pChartNumber") + QStringLiteral(" Policy Number."));
}

void writeSubscriber(ClaimPass &p)
{
    const Row &c = p.claim;
    std::optional<RecordBeingWritten> record;
    if (!p.patientIsSubscriber)
        record.emplace(p.state, "the insured", col(c, "Insured"));
    const bool organisation = col(c, "gEntityType") == QLatin1String("2");
    if (!organisation) {
        p.state.write(MakeNM1("IL", "1", col(c, "gLastName"), col(c, "gFirstName"), col(c, "gMiddleInitial"), "MI",
                              p.policyNumber));
    } else {
        const QString name = col(c, "gFirstName") + QLatin1Char(' ') + col(c, "gLastName");
        if (QStringLiteral(";PRINT;PAPER;").contains(QLatin1Char(';') + p.state.PayerID + QLatin1Char(';')))
            p.state.write(MakeNM1("IL", "2", name, "", "", "MI", p.policyNumber));
        else
            p.state.write(MakeNM1("IL", "2", name, "", "", "", ""));
    }
    const Address address = addressOf(c, "g");
    if (p.patientIsSubscriber)
        checkAddress(p, address, col(c, "pChartNumber"), QStringLiteral("Insured"));
    writeAddress(p, address);
    if (!organisation) {
        const QDate born = claimDate(c, "gDateOfBirth");
        if (born.isNull()) {
            if (p.patientIsSubscriber)
                partyparts::reportNoDateOfBirth(p, col(c, "pChartNumber"));
        } else {
            p.state.write(MakeDMG(D8Date(born), col(c, "gSex"), ""));
        }
    }
    writeSocialSecurity(p, "gSocial");
    if (p.patientIsSubscriber)
        writePropertyCasualtyNumber(p);
}

void writePayer(ClaimPass &p)
{
    const Row &payer = p.payer();
    std::optional<RecordBeingWritten> record;
    record.emplace(p.state, "the insurance carrier", col(payer, "InsuranceCarrier"));
    // The payer statement selects only payers with a payer ID, so NM109 is never empty here.
    p.state.write(MakeNM1("PR", "2", col(payer, "Name"), "", "", "PI", partyparts::payerIdentifier(p, p.state.PayerID)));
    if (!col(payer, "Street 1").isEmpty())
        p.state.write(MakeN3(col(payer, "Street 1"), col(payer, "Street 2")));
    if (!col(payer, "City").isEmpty())
        p.state.write(MakeN4(col(payer, "City"), col(payer, "State").toUpper(), col(payer, "Zip Code"), ""));
    const QString secondaryId = col(payer, p.dataVersion() >= 27 ? "Carrier ID Number" : "EMC Sub ID");
    if (!secondaryId.isEmpty() && occursIn(secondaryId.left(2), kPayerSecondaryQualifiers))
        p.state.write(MakeREF(secondaryId.left(2), secondaryId.mid(3)));

    if (p.state.PayerID == QLatin1String("REG06")) {
        const Row &c = p.claim;
        record.reset();
        if (!p.patientIsSubscriber)
            record.emplace(p.state, "the insured", col(c, "Insured"));
        p.state.write(MakeNM1("QD", "1", col(c, "gLastName"), col(c, "gFirstName"), col(c, "gMiddleInitial"), "", ""));
        p.state.write(MakeN3(col(c, "gStreet1"), col(c, "gStreet2")));
        p.state.write(MakeN4(col(c, "gCity"), col(c, "gState").toUpper(), col(c, "gZipCode"), col(c, "gCountry")));
    }
}

void writePatient(ClaimPass &p)
{
    const Row &c = p.claim;
    p.state.write(MakeHL(p.state.nextHierarchicalId(), p.subscriberHL, "23", "0"));
    if (col(c, "Insured Relationship") == QLatin1String("Self"))
        p.state.addError(selfMessagePrefix(p, "in claim ")
                         + QStringLiteral("Insured Relationship is \"Self\" although the Insured chart number is "
                                          "different than the patient. ")
                         + p.state.sequenceCode());
    const bool workersComp = col(p.payer(), "Type") == QLatin1String("Worker's Comp");
    p.state.write(MakePAT(workersComp ? QStringLiteral("20") : relationshipCode(col(c, "Insured Relationship"))));
    if (col(c, "gEntityType") == QLatin1String("2"))
        p.state.write(MakeNM1("QC", "1", col(c, "pLastName"), col(c, "pFirstName"), col(c, "pMiddleInitial"), "MI",
                              p.policyNumber));
    else
        p.state.write(MakeNM1("QC", "1", col(c, "pLastName"), col(c, "pFirstName"), col(c, "pMiddleInitial"), "", ""));
    const Address address = addressOf(c, "p");
    checkAddress(p, address, p.chartNumber(), QStringLiteral("Patient"));
    writeAddress(p, address);
    const QDate born = claimDate(c, "pDateOfBirth");
    if (born.isNull())
        partyparts::reportNoDateOfBirth(p, p.chartNumber());
    else
        p.state.write(MakeDMG(D8Date(born), col(c, "pSex"), ""));
    writeSocialSecurity(p, "pSocial");
    writePropertyCasualtyNumber(p);
}

}  // namespace

QString relationshipCode(const QString &relationship)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("Spouse"), QStringLiteral("01")},
        {QStringLiteral("Child"), QStringLiteral("19")},
        {QStringLiteral("Father"), QStringLiteral("33")},
        {QStringLiteral("Mother"), QStringLiteral("32")},
        {QStringLiteral("Grandfather or Grandmother"), QStringLiteral("04")},
        {QStringLiteral("Grandson or Granddaughter"), QStringLiteral("05")},
        {QStringLiteral("Nephew or Niece"), QStringLiteral("07")},
        {QStringLiteral("Adopted Child"), QStringLiteral("09")},
        {QStringLiteral("Foster Child"), QStringLiteral("10")},
        {QStringLiteral("Ward"), QStringLiteral("15")},
        {QStringLiteral("Stepson"), QStringLiteral("17")},
        {QStringLiteral("Stepdaughter"), QStringLiteral("17")},
        {QStringLiteral("Life Partner"), QStringLiteral("53")},
        {QStringLiteral("Employee"), QStringLiteral("20")},
        {QStringLiteral("Unknown"), QStringLiteral("21")},
        {QStringLiteral("Handicapped Dependent"), QStringLiteral("22")},
        {QStringLiteral("Significant Other"), QStringLiteral("29")},
        {QStringLiteral("Sponsored Dependent"), QStringLiteral("23")},
        {QStringLiteral("Dependent of a Minor Dependent"), QStringLiteral("24")},
        {QStringLiteral("Other Adult"), QStringLiteral("34")},
        {QStringLiteral("Emancipated Minor"), QStringLiteral("36")},
        {QStringLiteral("Organ Donor"), QStringLiteral("39")},
        {QStringLiteral("Cadaver Donor"), QStringLiteral("40")},
        {QStringLiteral("Injured Plaintiff"), QStringLiteral("41")},
        {QStringLiteral("Child Where Insured Has No Financial Responsibility"), QStringLiteral("43")},
        {QStringLiteral("Other Relationship"), QStringLiteral("G8")},
    };
    return codes.value(relationship, QStringLiteral("G8"));
}

QString claimFilingIndicator(const QString &type)
{
    if (type == QLatin1String("Medicare"))
        return QStringLiteral("MB");
    if (type == QLatin1String("Medicaid"))
        return QStringLiteral("MC");
    if (type == QLatin1String("Blue Cross/Shield"))
        return QStringLiteral("BL");
    if (type == QLatin1String("Champus"))
        return QStringLiteral("CH");
    if (type == QLatin1String("Worker's Comp"))
        return QStringLiteral("WC");
    return QStringLiteral("CI");
}

void prepareClaim(ClaimPass &p)
{
    p.FacilityCode = col(p.claim, p.state.options.claimFacility ? "claFacility" : "casFacility");

    p.otherPayer = p.store.insurance(col(p.claim, p.secondary() ? "Insurance Carrier 1" : "Insurance Carrier 2"));

    p.customData.reset();
    if (p.state.options.useAmbulance && p.state.selection) {
        const QVariant key = p.state.options.ambulanceFromCase() ? QVariant(p.claim.integer(QStringLiteral("Case Number")))
                                                                 : QVariant(p.chartNumber());
        const std::vector<Row> custom = p.state.selection->customData(key);
        if (!custom.empty())
            p.customData = custom.front();
    }
    p.subscriberHL = p.state.nextHierarchicalId();
}

void writeSubscriberAndPatient(ClaimPass &p)
{
    p.groupNumber = groupNumber(p);
    p.policyNumber = col(p.claim, "Policy Number");
    p.patientIsSubscriber = col(p.claim, "Insured") == col(p.claim, "pChartNumber");
    writeSubscriberLevel(p);
    writeSubscriber(p);
    writePayer(p);
    if (!p.patientIsSubscriber)
        writePatient(p);
}

}  // namespace subscriberloops
