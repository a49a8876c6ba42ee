/*
 * Writes the subscriber, payer and patient levels of an institutional claim and fills in the
 * ClaimPass that later loops read. prepareClaim() must run first: it finds the facility, the other
 * payer and the UB row and reserves the subscriber's HL number. writeSubscriberAndPatient() then
 * sets the group and policy numbers and decides whether patient and insured are the same person.
 * That answer steers the rest: one person gives a single level, two give a subscriber level with a
 * patient level below it. Data problems are reported through p.state while the writing goes on.
 */
#include "claims/loops/InstitutionalSubscriberLoops.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/PartyParts.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/RowText.h"
#include "x12/TextFilters.h"

#include <optional>

using namespace ansisegments;

namespace institutionalsubscriber {

namespace {

// Compared with the first two characters of the payer's EMC Sub ID.
const QString kPayerSecondaryQualifiers = QStringLiteral(";2U;FY;NF;TJ;");
const QString kSocialSecurityPayer = QStringLiteral("01260");

bool listed(const QString &value, const QString &list)
{
    return list.contains(QLatin1Char(';') + value + QLatin1Char(';'));
}

QString messageHead(const ClaimPass &p, const char *opening)
{
    return QLatin1String(opening) + p.claimNumber() + QStringLiteral(" CHART: ") + col(p.claim, "pChartNumber")
           + QStringLiteral(" CASE:") + p.caseNumber() + QStringLiteral(" the ");
}

// DMG of the insured or patient; with THCIC data collection it carries the race flag (1 to 5).
// Returns false when THCIC asks for the flag and it is not one of 1 to 5.
bool writeDemographics(ClaimPass &p, const QDate &born, const char *sexColumn, const char *flagColumn)
{
    const QString sex = col(p.claim, sexColumn);
    if (!p.state.options.thcic) {
        p.state.write(MakeDMG(D8Date(born), sex, ""));
        return true;
    }
    const QVariant stored = p.claim.value(QLatin1String(flagColumn));
    bool readable = true;
    // A null flag counts as 0, so the DMG carries "0" and the result is false; a flag of 3 is sent
    // as "3" and gives true.
    const int flag = stored.isNull() ? 0 : stored.toInt(&readable);
    if (!readable) {
        p.state.write(MakeDMG(D8Date(born), sex, ""));
        return true;
    }
    p.state.write(MakeDMG(D8Date(born), sex, QString::number(flag)));
    return flag >= 1 && flag <= 5;
}

// Without a stored number nothing is written, unless thcicDefault asks for the filler of nine
// nines.
void writeSocialSecurity(ClaimPass &p, const char *column, bool thcicDefault)
{
    const QString social = col(p.claim, column);
    if (!social.isEmpty())
        p.state.write(MakeREF("SY", x12::AlphaNumOnly(social)));
    else if (thcicDefault)
        p.state.write(MakeREF("SY", "999999999"));
}

struct Groups {
    QString subscriber;   // SBR03
    QString claim;        // REF*IG and the claim's verification row
};

// The two values differ in case and in how they treat "none". "ab12" gives "ab12" for SBR03 and
// "AB12" for REF*IG; "None" gives an empty SBR03 and "NONE" for REF*IG, which is emptied too when
// the payer is Medicare.
Groups groupsOf(const ClaimPass &p)
{
    const QString stored = col(p.claim, "Group Number");
    Groups g;
    g.subscriber = stored.toUpper() == QLatin1String("NONE") ? QString() : stored;
    g.claim = stored.toUpper();
    if (col(p.payer(), "Type") == QLatin1String("Medicare") && g.claim == QLatin1String("NONE"))
        g.claim.clear();
    return g;
}

void writeSubscriberLevel(ClaimPass &p, const Groups &groups)
{
    const QString sequence = p.state.sequenceCode();
    const QString filing = claimFilingIndicator(col(p.payer(), "Type"));
    // The plan name stands in only when there is no group number to send.
    const QString groupName = groups.subscriber.isEmpty() ? col(p.payer(), "Plan Name") : QString();
    // The last HL value tells whether a level follows below: "1" here, because writePatient() adds
    // one under this subscriber, and "0" when the patient is the subscriber.
    if (!p.patientIsSubscriber) {
        p.state.write(MakeHL(p.subscriberHL, p.state.billingProviderHL, "22", "1"));
        p.state.write(MakeSBR(sequence, "", groups.subscriber, groupName, "", filing));
    } else {
        p.state.write(MakeHL(p.subscriberHL, p.state.billingProviderHL, "22", "0"));
        // With any other relationship the chart numbers and the relationship contradict each
        // other, so the claim gets an error in place of its SBR.
        if (col(p.claim, "Insured Relationship") == QLatin1String("Self"))
            p.state.write(MakeSBR(sequence, "18", groups.subscriber, groupName, "", filing));
        else
            p.state.addError(messageHead(p, "In claim ")
                             + QStringLiteral("\"Insured #1\" chart number is the same as the patient's chart number "
                                              "and the \"Insured Relationship #1\" is not marked self."));
    }
    if (p.policyNumber.isEmpty())
        p.state.addError(QStringLiteral("The patient ") + col(p.claim, "pChartNumber") + QStringLiteral(" Policy Number."));
}

void writeSubscriber(ClaimPass &p, const QString &key)
{
    const Row &c = p.claim;
    std::optional<RecordBeingWritten> record;
    // The insured's record is named to p.state only when the insured is someone other than the
    // patient.
    if (!p.patientIsSubscriber)
        record.emplace(p.state, "the insured", col(c, "Insured"));
    p.state.write(MakeNM1("IL", "1", col(c, "gLastName"), col(c, "gFirstName"), col(c, "gMiddleInitial"), "MI",
                          p.policyNumber));
    const partyparts::Address address = partyparts::addressOf(c, "g");
    partyparts::checkAddress(p, address, p.chartNumber(), QStringLiteral("Insured"));
    partyparts::writeAddress(p, address);
    const QDate born = claimDate(c, "gDateOfBirth");
    // The order of these tests matters: writeDemographics() also writes the DMG, so it must run
    // for every known date of birth. Only the message is limited to a patient who is the
    // subscriber; for another patient the flag is checked in writePatient().
    if (!born.isNull() && !writeDemographics(p, born, "gSex", "gFlag") && p.patientIsSubscriber)
        p.state.addError(QStringLiteral("The patient ") + col(c, "Insured")
                         + QStringLiteral(" does not have a valid Flag indicating the race."));
    record.reset();   // the group number is the case's
    if (!p.groupNumber.isEmpty())
        p.state.write(MakeREF("IG", p.groupNumber));
    // Either condition brings the social security number, but only THCIC collection sends the
    // filler when none is stored.
    if (key == kSocialSecurityPayer || p.state.options.thcic)
        writeSocialSecurity(p, "gSocial", p.state.options.thcic);
}

// The payer's segments, made again only when one of the values they are made of differs from the
// claim before.
const std::vector<std::string> &payerSegments(ClaimPass &p, const QString &key, PayerLoop &loop)
{
    const Row &payer = p.payer();
    // These names index the list below, so both must keep the same order.
    enum { Name, Id, Street1, Street2, City, State, Zip, SecondaryId, Version };
    // Whatever the segments depend on has to be in this list, or a claim could get the previous
    // payer's segments. The data version is in it because it decides whether the REF is written.
    const QStringList values = {col(payer, "Name"), partyparts::payerIdentifier(p, key), col(payer, "Street 1"),
                                col(payer, "Street 2"), col(payer, "City"), col(payer, "State"),
                                col(payer, "Zip Code"), col(payer, "EMC Sub ID"), QString::number(p.dataVersion())};
    // A new PayerLoop has no values and so never equals the nine gathered here; its segments are
    // made on first use.
    if (values == loop.values)
        return loop.segments;
    loop.values = values;
    loop.segments.clear();
    loop.segments.push_back(MakeNM1("PR", "2", values[Name], "", "", "PI", values[Id]));
    if (!values[Street1].isEmpty())
        loop.segments.push_back(MakeN3(values[Street1], values[Street2]));
    if (!values[City].isEmpty())
        loop.segments.push_back(MakeN4(values[City], values[State].toUpper(), values[Zip], ""));
    const QString &secondaryId = values[SecondaryId];
    // The first two characters are the qualifier, the third is skipped and the rest is the number:
    // "FY 1234" gives REF*FY with 1234.
    if (p.dataVersion() < 27 && !secondaryId.isEmpty() && listed(secondaryId.left(2), kPayerSecondaryQualifiers))
        loop.segments.push_back(MakeREF(secondaryId.left(2), secondaryId.mid(3)));
    return loop.segments;
}

void writePayer(ClaimPass &p, const QString &key)
{
    // Used when the pass has no shared PayerLoop. It must outlive the loop below, which walks
    // through segments stored inside it.
    PayerLoop own;
    std::optional<RecordBeingWritten> record;
    record.emplace(p.state, "the insurance carrier", col(p.payer(), "InsuranceCarrier"));
    for (const std::string &segment : payerSegments(p, key, p.payerLoop ? *p.payerLoop : own))
        p.state.write(segment);

    // This payer also gets the insured's name and address under NM1*QD. The carrier's record is
    // given up first, because these values come from the insured or the patient.
    if (key == QLatin1String("REG06")) {
        const Row &c = p.claim;
        record.reset();
        if (!p.patientIsSubscriber)
            record.emplace(p.state, "the insured", col(c, "Insured"));
        p.state.write(MakeNM1("QD", "1", col(c, "gLastName"), col(c, "gFirstName"), col(c, "gMiddleInitial"), "", ""));
        p.state.write(MakeN3(col(c, "gStreet1"), col(c, "gStreet2")));
        p.state.write(MakeN4(col(c, "gCity"), col(c, "gState").toUpper(), col(c, "gZipCode"), ""));
    }
}

void writePatient(ClaimPass &p, const QString &key)
{
    const Row &c = p.claim;
    // The patient's level takes a fresh number and names the subscriber's HL as its parent, so the
    // subscriber level has to be written before it.
    p.state.write(MakeHL(p.state.nextHierarchicalId(), p.subscriberHL, "23", "0"));
    const QString relationship = col(c, "Insured Relationship");
    if (relationship == QLatin1String("Self"))
        p.state.addError(messageHead(p, "in claim ")
                         + QStringLiteral("Insured Relationship is \"Self\" although the Insured chart number is "
                                          "different than the patient. ")
                         + p.state.sequenceCode());
    const QString code = relationshipCode(relationship, p.state.FCHouse);
    if (!code.isEmpty())
        p.state.write(MakePAT(code));
    else if (relationship != QLatin1String("Self"))
        p.state.addError(QStringLiteral("Claim ") + p.claimNumber() + QStringLiteral(" CHART: ") + p.chartNumber()
                         + QStringLiteral(": the patient's relationship to the insured, \"") + relationship
                         + QStringLiteral("\", cannot be sent on an institutional claim (only Spouse, Child or Other)."));

    p.state.write(MakeNM1("QC", "1", col(c, "pLastName"), col(c, "pFirstName"), col(c, "pMiddleInitial"), "", ""));
    const partyparts::Address address = partyparts::addressOf(c, "p");
    partyparts::checkAddress(p, address, p.chartNumber(), QStringLiteral("Patients"));
    partyparts::writeAddress(p, address);
    const QDate born = claimDate(c, "pDateOfBirth");
    // Without a date of birth the DMG is left out and the missing date reported; the race flag is
    // then not checked.
    if (born.isNull())
        partyparts::reportNoDateOfBirth(p, p.chartNumber());
    else if (!writeDemographics(p, born, "pSex", "pFlag"))
        p.state.addError(QStringLiteral("The patient ") + col(c, "pChartNumber")
                         + QStringLiteral(" does not have a valid Flag indicating race."));
    if (!p.groupNumber.isEmpty())
        p.state.write(MakeREF("IG", p.groupNumber));
    // The filler is never asked for here, so a patient without a number gets no REF*SY, with THCIC
    // collection too.
    if (key == kSocialSecurityPayer)
        writeSocialSecurity(p, "pSocial", false);
}

}  // namespace

QString payerKey(const ClaimPass &p)
{
    return p.payerIdColumn(p.payer());
}

// The type must match exactly, capitals included; any other text, an empty one too, gives CI.
QString claimFilingIndicator(const QString &type)
{
    if (type == QLatin1String("Medicare"))
        return QStringLiteral("MA");
    if (type == QLatin1String("Medicaid"))
        return QStringLiteral("MC");
    if (type == QLatin1String("Blue Cross/Shield"))
        return QStringLiteral("BL");
    if (type == QLatin1String("Champus"))
        return QStringLiteral("CH");
    return QStringLiteral("CI");
}

QString relationshipCode(const QString &relationship, const QString &clearinghouse)
{
    // This clearinghouse gets 20 for every relationship, even an empty one, so the test has to
    // come before the others.
    if (clearinghouse == QLatin1String("P2PLINK"))
        return QStringLiteral("20");
    if (relationship == QLatin1String("Spouse"))
        return QStringLiteral("01");
    if (relationship == QLatin1String("Child"))
        return QStringLiteral("19");
    if (relationship == QLatin1String("Other"))
        return QStringLiteral("G8");
    return {};
}

void prepareClaim(ClaimPass &p)
{
    p.FacilityCode = col(p.claim, p.state.options.claimFacility ? "claFacility" : "casFacility");
    // The other payer is the one not being billed: carrier 1 in a secondary run, carrier 2 in a
    // primary one.
    p.otherPayer = p.store.insurance(col(p.claim, p.secondary() ? "Insurance Carrier 1" : "Insurance Carrier 2"));
    p.ub = p.store.ub(p.claim.integer(QStringLiteral("Claim Number")), p.chartNumber(),
                      p.claim.integer(QStringLiteral("Case Number")));
    // Taken here, before the subscriber's HL is written; the patient's HL later uses the same
    // number as its parent.
    p.subscriberHL = p.state.nextHierarchicalId();
}

void writeSubscriberAndPatient(ClaimPass &p)
{
    const Groups groups = groupsOf(p);
    const QString key = payerKey(p);
    // These three values must be set before the writers below run: they read them from the pass,
    // as does the CLM step afterwards for the policy and group numbers.
    p.groupNumber = groups.claim;
    p.policyNumber = col(p.claim, "Policy Number");
    p.patientIsSubscriber = col(p.claim, "Insured") == col(p.claim, "pChartNumber");
    writeSubscriberLevel(p, groups);
    writeSubscriber(p, key);
    writePayer(p, key);
    if (!p.patientIsSubscriber)
        writePatient(p, key);
}

}  // namespace institutionalsubscriber
