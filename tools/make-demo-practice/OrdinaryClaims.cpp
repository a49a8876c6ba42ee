/*
 * Generates a requested number of claims, with the patients, insured relatives, cases and charge
 * lines behind them, and passes each record to the ClaimWriter. One pass of the main loop makes a
 * patient, then coverage, then one or two cases, then the claims spread over those cases. A claim
 * is built up in steps, with contents first, then stage and dates, then institutional details if
 * selected, and is written last. The random draws share one generator, so adding, removing or
 * reordering a draw changes what is generated after it.
 */
#include "tools/make-demo-practice/OrdinaryClaims.h"

#include "tools/make-demo-practice/ReceiverRows.h"
#include "tools/make-demo-practice/ReferenceData.h"
#include "tools/make-demo-practice/SeededRandom.h"
#include "tools/make-demo-practice/UsIdentifiers.h"

#include <algorithm>

namespace demo {

namespace ref = reference;
using platform::Money;

namespace {

// Groups the procedure codes by kind on the first call and returns a reference into that static
// map. The reference stays valid because later insertions into a std::map do not move its
// elements. A kind with no procedures gives an empty list.
const std::vector<QString> &codesOf(ref::ProcedureKind kind)
{
    static std::map<ref::ProcedureKind, std::vector<QString>> byKind = [] {
        std::map<ref::ProcedureKind, std::vector<QString>> map;
        for (const ref::Procedure &p : ref::procedures())
            map[p.kind].push_back(p.code);
        return map;
    }();
    return byKind[kind];
}

// A procedure without a modifier gives an empty list, not a list holding one empty string, so
// callers can prepend or append without leaving a blank entry.
QStringList defaultModifiers(const QString &code)
{
    const QString modifier = ref::procedure(code).modifier;
    return modifier.isEmpty() ? QStringList() : QStringList{modifier};
}

// Builds one charge line. The pointers argument is a bit mask over the claim's diagnoses, with bit
// 0 for the first: 1 points to the first alone, 5 to the first and third.
ChargeData charge(const QString &code, int pointers, const QString &pos = QStringLiteral("11"), int units = 1)
{
    ChargeData c;
    c.procedure = code;
    c.modifiers = defaultModifiers(code);
    c.units = units;
    c.placeOfService = pos;
    c.diagnosisPointers = pointers;
    return c;
}

}  // namespace

OrdinaryClaims::OrdinaryClaims(ClaimWriter &writer, SeededRandom &random, ChartNumbers &charts,
                               const PracticeCatalog &catalog, const QDate &today, int dataVersion,
                               int institutionalPercent)
    : writer_(writer), random_(random), charts_(charts), catalog_(catalog), today_(today), dataVersion_(dataVersion),
      otherReceivers_(professionalReceiverCodes()), institutionalPercent_(institutionalPercent)
{
}

// Stops at exactly claimCount claims and writes nothing if that is zero or negative. The count is
// of claims, so the number of patients depends on the draws.
void OrdinaryClaims::write(int claimCount)
{
    int written = 0;
    while (written < claimCount) {
        const int roll = random_.between(1, 100);
        // The bands give 18 rolls in 100 to children, 50 to adults and 32 to seniors.
        const AgeGroup group = roll <= 18 ? AgeGroup::Child : roll <= 68 ? AgeGroup::Adult : AgeGroup::Senior;
        const PatientData patient = makePatient(group);
        std::vector<PatientData> insureds;
        const Coverage coverage = makeCoverage(group, patient, insureds);

        // Both cases of a patient share the same coverage. They are written before the claims
        // because each claim is written against its case and needs the case number.
        std::vector<CaseData> cases(random_.chance(15) ? 2 : 1);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            CaseData &c = cases[i];
            c.chart = patient.chart;
            c.caseNumber = writer_.newCaseNumber();
            c.primary = coverage.primary;
            c.secondary = coverage.secondary;
            c.crossover = coverage.crossover;
            if (random_.chance(35))
                c.referringProvider = random_.pick(catalog_.referringProviders);
            if (i == 1) {
                // A second case for an injury.
                const QDate injury = today_.addDays(-random_.between(30, 330));
                c.extra.insert(QStringLiteral("Illness Indicator"), QStringLiteral("Injury"));
                c.extra.insert(QStringLiteral("Date of Injury/Illness"), injury.toString(QStringLiteral("MM/dd/yyyy")));
                c.extra.insert(QStringLiteral("Date First Consulted"), injury);
            }
            writer_.writeCase(c);
        }

        // The last patient is cut short to hit the total: with 8 of 10 claims written, a draw of 5
        // becomes 2. At least one claim is still due inside the loop, so each pass makes progress.
        const int claims = std::min(random_.between(1, 5), claimCount - written);
        for (int n = 0; n < claims; ++n) {
            // Claims alternate between the cases: five claims over two cases go 3 to the first and
            // 2 to the second. A lone claim leaves the second case without one.
            const CaseData &c = cases[std::size_t(n % int(cases.size()))];
            ClaimData claim = makeClaim(group, patient.birth, n == 0);
            // Needs the service and creation dates set by makeClaim, and the case's secondary
            // policy to decide whether a second billing is possible.
            chooseStage(claim, c.secondary.has_value());
            // Chosen by claim number, so the random sequence (and every other claim) stays the same.
            if (claim.claimNumber % 100 < institutionalPercent_)
                makeInstitutional(c, claim);
            writer_.writeClaim(c, claim);
        }
        written += claims;
        writer_.writePatient(patient);
        // Policies name their insured by chart number, so each relative made for the coverage gets
        // a patient record as well.
        for (const PatientData &insured : insureds)
            writer_.writePatient(insured);
    }
}

// A given last name or address replaces the random one, which lets makeInsured build a relative in
// the same household. With an address supplied, makeAddress is not called and takes no draws.
PatientData OrdinaryClaims::makePatient(AgeGroup group, const QString &lastName, const Address *address)
{
    PatientData p;
    p.person = makePerson(random_);
    if (!lastName.isEmpty())
        p.person.lastName = lastName;
    int age = 0;
    switch (group) {
    case AgeGroup::Child: age = random_.between(0, 17); break;
    case AgeGroup::Adult: age = random_.between(18, 64); break;
    case AgeGroup::Senior: age = random_.between(65, 94); break;
    }
    // Going back at most 364 further days keeps the patient at the drawn age today: a draw of 17
    // gives someone already 17 who has not yet turned 18.
    p.birth = today_.addYears(-age).addDays(-random_.between(1, 364));
    p.ssn = ids::makeSsn(random_);
    p.address = address ? *address : makeAddress(random_, random_.chance(92));
    p.raceFlag = random_.between(1, 5);
    p.signatureOnFile = random_.chance(96);
    // Taken after any last name override, so the chart number is requested for the final name.
    p.chart = charts_.next(p.person.lastName, p.person.firstName);
    return p;
}

// Makes an adult with the patient's last name and address. For a spouse the person is drawn again
// with a chosen sex, M for a patient marked F and F otherwise. That replaces the whole name, so
// the last name is restored and a chart number requested for the new name.
PatientData OrdinaryClaims::makeInsured(const PatientData &patient, bool spouse)
{
    PatientData insured = makePatient(AgeGroup::Adult, patient.person.lastName, &patient.address);
    if (spouse) {
        insured.person = makePerson(random_, patient.person.sex == QLatin1String("F") ? QStringLiteral("M") : QStringLiteral("F"));
        insured.person.lastName = patient.person.lastName;
        insured.chart = charts_.next(insured.person.lastName, insured.person.firstName);
    }
    return insured;
}

Policy OrdinaryClaims::commercialPolicy(const QString &insured, const QString &relationship)
{
    static const std::vector<QString> commercial = {QStringLiteral("BCB01"), QStringLiteral("AET01"), QStringLiteral("UHC01"),
                                                    QStringLiteral("CIG01"), QStringLiteral("HUM01")};
    Policy p;
    p.carrier = random_.pick(commercial);
    p.insured = insured;
    p.relationship = relationship;
    // The number starts with the first three letters of the carrier code, so AET01 gives AET
    // followed by nine digits.
    p.policyNumber = QStringLiteral("%1%2").arg(p.carrier.left(3), random_.digits(9, true));
    p.groupNumber = random_.digits(6, true);
    return p;
}

// Picks the policies and appends to insureds any relative who holds one. The checks run in order
// and return at the first match, so each chance applies only to patients the earlier checks let
// through.
OrdinaryClaims::Coverage OrdinaryClaims::makeCoverage(AgeGroup group, const PatientData &patient, std::vector<PatientData> &insureds)
{
    const QString self = QStringLiteral("Self");
    Coverage cover;
    auto selfPolicy = [&](const QString &carrier, const QString &number) {
        return Policy{carrier, patient.chart, self, number, QString()};
    };
    if (group == AgeGroup::Senior) {
        cover.primary = selfPolicy(QStringLiteral("MCR01"), patient.ssn + QStringLiteral("A"));
        const int roll = random_.between(1, 100);
        // Of 100 rolls, 40 add MGP01 with crossover, 10 add MCD01 and the other 50 leave the
        // senior with the primary alone.
        if (roll <= 40) {
            cover.secondary = selfPolicy(QStringLiteral("MGP01"), QStringLiteral("MG") + random_.digits(9));
            cover.crossover = true;
        } else if (roll <= 50) {
            cover.secondary = selfPolicy(QStringLiteral("MCD01"), random_.digits(9, true));
        }
        return cover;
    }
    if (random_.chance(group == AgeGroup::Child ? 35 : 9)) {
        cover.primary = selfPolicy(QStringLiteral("MCD01"), random_.digits(9, true));
        return cover;
    }
    if (group == AgeGroup::Adult && random_.chance(5)) {
        cover.primary = selfPolicy(QStringLiteral("TRI01"), random_.digits(11, true));
        return cover;
    }
    // A child who gets this far is covered through a newly made adult, whose chart goes on the
    // policy as the insured.
    if (group == AgeGroup::Child) {
        insureds.push_back(makeInsured(patient, false));
        cover.primary = commercialPolicy(insureds.back().chart, QStringLiteral("Child"));
        return cover;
    }
    if (random_.chance(20)) {
        insureds.push_back(makeInsured(patient, true));
        cover.primary = commercialPolicy(insureds.back().chart, QStringLiteral("Spouse"));
    } else {
        cover.primary = commercialPolicy(patient.chart, self);
        if (random_.chance(14)) {
            insureds.push_back(makeInsured(patient, true));
            cover.secondary = commercialPolicy(insureds.back().chart, QStringLiteral("Spouse"));
            // Keeps the two carriers different. AET01 is the replacement unless it is already the
            // primary, in which case CIG01 is used.
            if (cover.secondary->carrier == cover.primary.carrier)
                cover.secondary->carrier = cover.primary.carrier == QLatin1String("AET01") ? QStringLiteral("CIG01") : QStringLiteral("AET01");
        }
    }
    return cover;
}

QString OrdinaryClaims::providerFor(AgeGroup group)
{
    switch (group) {
    case AgeGroup::Child:
        return random_.chance(80) ? Pediatrician : FamilyDoctor;
    case AgeGroup::Senior: {
        // Repeated entries act as weights: Internist fills two of the five places. The adult list
        // below doubles FamilyDoctor the same way.
        static const std::vector<QString> seniors = {Internist, Internist, FamilyDoctor, Cardiologist, OrthopedicSurgeon};
        return random_.pick(seniors);
    }
    case AgeGroup::Adult:
        break;
    }
    static const std::vector<QString> adults = {FamilyDoctor, FamilyDoctor, Internist, OrthopedicSurgeon, PhysicalTherapist};
    return random_.pick(adults);
}

ClaimData OrdinaryClaims::makeClaim(AgeGroup group, const QDate &birth, bool firstVisit)
{
    ClaimData claim;
    claim.claimNumber = writer_.newClaimNumber();
    claim.provider = providerFor(group);
    // The alternative receiver is indexed by claim number, so it takes no extra draw: with four
    // receivers, claim 1003 gets index 3. The list must not be empty, as the remainder would
    // divide by zero.
    claim.receiver = random_.chance(95) ? DemoReceiverCode : otherReceivers_[std::size_t(claim.claimNumber) % otherReceivers_.size()];
    claim.serviceDate = today_.addDays(-random_.between(1, 300));
    // Capped at today, since a visit yesterday plus three days would otherwise be created in the
    // future.
    claim.created = std::min(today_, claim.serviceDate.addDays(random_.between(0, 3)));

    const int diagnosisCount = random_.between(1, 3);
    // Repeated picks are dropped and drawn again, so the reference table needs at least three
    // distinct codes for this loop to be sure to end.
    while (claim.diagnoses.size() < diagnosisCount) {
        const QString code = random_.pick(ref::diagnoses()).code;
        if (!claim.diagnoses.contains(code))
            claim.diagnoses << code;
    }
    // Sets one bit per diagnosis, so three diagnoses give 7 and the line points to all of them.
    const int all = (1 << diagnosisCount) - 1;

    // Rolls 1 to 6 give a hospital stay, 7 to 10 a 99283 visit, 11 to 14 lab work, and the
    // remaining 86 an office visit.
    const int setting = random_.between(1, 100);
    if (setting <= 6) {
        claim.facility = random_.chance(70) ? Hospital : SecondHospital;
        claim.charges.push_back(charge(QStringLiteral("99221"), all, QStringLiteral("21")));
        const int followUps = random_.between(0, 2);
        for (int day = 1; day <= followUps; ++day)
            claim.charges.push_back(charge(QStringLiteral("99231"), 1, QStringLiteral("21")));
    } else if (setting <= 10) {
        claim.facility = Hospital;
        claim.charges.push_back(charge(QStringLiteral("99283"), all, QStringLiteral("23")));
    } else if (setting <= 14) {
        claim.facility = ReferenceLab;
        claim.charges.push_back(charge(QStringLiteral("85025"), 1, QStringLiteral("81")));
        if (random_.chance(60))
            claim.charges.push_back(charge(QStringLiteral("80053"), all, QStringLiteral("81")));
    } else {
        addOfficeLines(claim, group, birth, firstVisit);
    }
    return claim;
}

// Adds the charge lines for an office claim. A therapist's claim and a preventive visit each get a
// single line and return early; other claims get a visit line plus up to three extras.
void OrdinaryClaims::addOfficeLines(ClaimData &claim, AgeGroup group, const QDate &birth, bool firstVisit)
{
    const int all = (1 << claim.diagnoses.size()) - 1;
    if (claim.provider == PhysicalTherapist) {
        claim.charges.push_back(charge(QStringLiteral("97110"), all, QStringLiteral("11"), random_.between(2, 4)));
        return;
    }
    if (random_.chance(12)) {
        // A preventive visit carries the routine-exam diagnosis first.
        claim.diagnoses.prepend(group == AgeGroup::Child ? QStringLiteral("V20.2") : QStringLiteral("V70.0"));
        // Keeps the first occurrence, so the code just prepended stays in front even if it had
        // already been drawn. The charge relies on this, as its pointer of 1 means the first
        // diagnosis.
        claim.diagnoses.removeDuplicates();
        // Age is judged on the service date, not today: an adult who turns 40 that very day gets
        // 99396.
        const QString code = group == AgeGroup::Child ? QStringLiteral("99393")
                           : birth.addYears(40) <= claim.serviceDate ? QStringLiteral("99396")
                                                                     : QStringLiteral("99395");
        claim.charges.push_back(charge(code, 1));
        return;
    }
    const QString visit = firstVisit && random_.chance(30) ? random_.pick(codesOf(ref::ProcedureKind::NewPatientVisit))
                                                           : random_.pick(codesOf(ref::ProcedureKind::OfficeVisit));
    claim.charges.push_back(charge(visit, all));
    const int extras = random_.between(0, 3);
    bool procedureDone = false;
    for (int i = 0; i < extras; ++i) {
        const int kind = random_.between(1, 3);
        // Extras cycle through the diagnoses one at a time: with two diagnoses, three extras get
        // pointers 1, 2 and 1.
        const int pointer = 1 << (i % claim.diagnoses.size());
        if (kind == 1) {
            claim.charges.push_back(charge(random_.pick(codesOf(ref::ProcedureKind::Test)), pointer));
        } else if (kind == 2) {
            claim.charges.push_back(charge(random_.pick(codesOf(ref::ProcedureKind::Procedure)), pointer));
            procedureDone = true;
        } else {
            ChargeData drug = charge(random_.pick(codesOf(ref::ProcedureKind::Drug)), pointer, QStringLiteral("11"), random_.between(1, 4));
            // The draw comes last in the condition, so it is taken only for J codes at data
            // version 25 or higher.
            if (dataVersion_ >= 25 && drug.procedure.startsWith(QLatin1Char('J')) && random_.chance(40)) {
                drug.extra.insert(QStringLiteral("NDCCode"), QStringLiteral("00009") + random_.digits(6));
                drug.extra.insert(QStringLiteral("NDCUnitMeasurement"), QStringLiteral("ML"));
                drug.extra.insert(QStringLiteral("NDCUnitCount"), drug.units);
                drug.extra.insert(QStringLiteral("NDCUnitPrice"), ref::procedure(drug.procedure).price.toVariant());
            }
            claim.charges.push_back(drug);
        }
    }
    // Two services on one day: the visit carries modifier 25, a repeated code modifier 59.
    if (procedureDone)
        claim.charges.front().modifiers.prepend(QStringLiteral("25"));
    // Compares each line with those before it, so the first use of a code stays unmarked. The
    // contains check stops a third use, which matches two earlier lines, from getting 59 twice.
    for (std::size_t i = 1; i < claim.charges.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (claim.charges[i].procedure == claim.charges[j].procedure && !claim.charges[i].modifiers.contains(QStringLiteral("59")))
                claim.charges[i].modifiers.append(QStringLiteral("59"));
        }
    }
}

// Redirects the claim to the institutional receiver and adds revenue codes to its charges. It must
// run before the claim is written, because it edits the charges in place.
void OrdinaryClaims::makeInstitutional(const CaseData &c, ClaimData &claim)
{
    claim.receiver = InstitutionalReceiverCode;
    bool inpatient = false;
    for (ChargeData &charge : claim.charges) {
        const QString revenue = ref::procedure(charge.procedure).revenueCode;
        charge.extra.insert(QStringLiteral("Revenue_Code"), revenue.isEmpty() ? QStringLiteral("0510") : revenue);
        charge.extra.insert(QStringLiteral("Code_ID_Qualifier"), QStringLiteral("HC"));
        inpatient = inpatient || charge.procedure == QLatin1String("99221");
    }
    // A case gets one MWUBF row, from its first institutional claim. Later ones still get their
    // receiver and revenue codes, but the bill type and admission date stay those of the first.
    if (!casesWithUb_.insert(c.caseNumber).second)
        return;
    const QString billType = inpatient ? QStringLiteral("111") : QStringLiteral("131");
    writer_.writeRow(QStringLiteral("MWUBF"), {{QStringLiteral("Chart Number"), c.chart},
                                              {QStringLiteral("Case Number"), c.caseNumber},
                                              {QStringLiteral("Primary_Bill_Type"), billType},
                                              {QStringLiteral("Secondary_Bill_Type"), billType},
                                              {QStringLiteral("Admission_Date"), claim.serviceDate},
                                              {QStringLiteral("Admission_Type"), QStringLiteral("3")},
                                              {QStringLiteral("Admission_Source"), QStringLiteral("1")},
                                              {QStringLiteral("Discharge_Status"), QStringLiteral("01")}});
}

// Sets how far billing has come and fills only the dates that stage has reached. Claims under 45
// days old stay ReadyPrimary; older ones split 45, 15 and 40 in 100 between ready, sent and
// adjudicated.
void OrdinaryClaims::chooseStage(ClaimData &claim, bool hasSecondary)
{
    const int age = int(claim.serviceDate.daysTo(today_));
    const int roll = random_.between(1, 100);
    if (age < 45 || roll <= 45)
        claim.stage = ClaimStage::ReadyPrimary;
    else if (roll <= 60)
        claim.stage = ClaimStage::SentPrimary;
    else
        claim.stage = hasSecondary ? ClaimStage::ReadySecondary : ClaimStage::Done;
    if (claim.stage == ClaimStage::ReadyPrimary)
        return;
    claim.billed = std::min(today_, claim.created.addDays(random_.between(0, 2)));
    if (claim.stage == ClaimStage::SentPrimary)
        return;
    // Creation, billing and adjudication add at most 3, 2 and 28 days, so this falls within 33
    // days of service. Claims reaching this point are at least 45 days old, which keeps the dates
    // in order and in the past.
    claim.adjudicated = std::min(today_, claim.billed.addDays(random_.between(14, 28)));
    if (random_.chance(15))
        claim.deductible = Money::fromCents(5000);
}

}  // namespace demo
