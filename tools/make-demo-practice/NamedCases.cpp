/*
 * Writes the professional special cases of the demo practice and lists the named cases with what
 * they show. writeNamedCases makes one Writer and runs the case methods in a fixed order, ending
 * with institutionalCases. A method typically builds a case with its policies and writes it, then
 * the claim with its charges, then the patient rows; numbers come from the shared ClaimWriter, and
 * service dates count back from today. The data version switches some columns on inside the
 * methods. The list must be kept in step with the calls by hand, since nothing connects the two.
 */
#include "tools/make-demo-practice/NamedCases.h"

#include "tools/make-demo-practice/NamedCaseWriter.h"

namespace demo {

using platform::Money;

namespace {

// These charts are keys shared by the case, its policies and the patient rows. SECOND02, EMPLOYR1,
// PARENT01 and HOLDER01 belong to insured parties who have a patient row but no case.
const QString Medigap = QStringLiteral("MEDIGAP1");
const QString Secondary = QStringLiteral("SECOND01");
const QString SecondaryInsured = QStringLiteral("SECOND02");
const QString Ambulance = QStringLiteral("AMBUL001");
const QString Notes = QStringLiteral("NOTES001");
const QString Accident = QStringLiteral("ACCIDNT1");
const QString WorkersComp = QStringLiteral("WORKCMP1");
const QString Employer = QStringLiteral("EMPLOYR1");
const QString Child = QStringLiteral("CHILD001");
const QString Parent = QStringLiteral("PARENT01");
const QString Epsdt = QStringLiteral("EPSDT001");
const QString Drug = QStringLiteral("DRUGNDC1");
const QString SecondaryShapes = QStringLiteral("SECOND03");
const QString Spinal = QStringLiteral("SPINAL01");
const QString Referred = QStringLiteral("REFER001");
const QString NoNpiFacility = QStringLiteral("FACNONPI");
const QString LineNotes = QStringLiteral("LINENOTE");
const QString PolicyHolder = QStringLiteral("HOLDER01");
// Dependents insured through HOLDER01, one per relationship.
const std::pair<const char *, const char *> Dependents[] = {
    {"DEPSPOUS", "Spouse"},
    {"DEPSTEP1", "Stepdaughter"},
    {"DEPGRAND", "Grandson or Granddaughter"},
    {"DEPWARD1", "Ward"},
    {"DEPLIFE1", "Life Partner"},
};
// A facility of its own without an NPI or identifier.
const QString FacilityWithoutNpi = QStringLiteral("N01");

}  // namespace

// Medicare first, a Medigap plan second as a crossover: ready to send to Medicare.
void Writer::medigap()
{
    // Both policies are the patient's own, so the same chart is insured twice with different
    // carriers. The receiver is left as newClaim set it, and no stage is assigned, so the claim
    // keeps the default of ClaimData.
    CaseData c = newCase(Medigap, self(Medigap, "MCR01", QStringLiteral("318420917A")));
    c.secondary = self(Medigap, "MGP01", QStringLiteral("MG400172291"));
    c.crossover = true;
    w_.writeCase(c);
    ClaimData claim = newClaim(12, {"401.9", "250.00"});
    claim.provider = Internist;
    claim.charges = {line("99214", 3), line("80053", 2)};
    w_.writeClaim(c, claim);
    addPatient(patient(Medigap, "HOLLOWAY", "EDNA", "MAE", "F", QDate(1938, 4, 17), "318420917"));
}

// Paid by the primary carrier with a deductible and coinsurance: ready for the secondary carrier,
// with the primary payer's results at claim level (MWERC) and per charge (MWERT).
void Writer::secondary()
{
    CaseData c = newCase(Secondary, self(Secondary, "BCB01", QStringLiteral("BCB884120331"), QStringLiteral("104417")));
    // Here the second plan belongs to the spouse, so the policy names SECOND02, and that person
    // needs the patient row written at the end.
    c.secondary = Policy{QStringLiteral("AET01"), SecondaryInsured, QStringLiteral("Spouse"), QStringLiteral("AET559302118"),
                         QStringLiteral("220931")};
    w_.writeCase(c);
    ClaimData claim = newClaim(60, {"724.2", "729.5"});
    claim.provider = OrthopedicSurgeon;
    claim.charges = {line("99213", 3), line("20610", 1), line("J1030", 1, "11", 2)};
    // Prepending puts 25 ahead of any modifier that line took from the reference data. It has to
    // follow the assignment of charges, because it edits the first stored charge.
    claim.charges.front().modifiers.prepend(QStringLiteral("25"));
    // This stage goes with a billed and an adjudicated date. With a today of 2011-10-31, service
    // is 2011-09-01, creation 09-02, billing 09-03 and adjudication 18 days later, 2011-09-21; the
    // deductible of 5000 cents is 50.00. The chain uses up 20 days, so newClaim needs at least
    // that many or the answer is dated after today.
    claim.stage = ClaimStage::ReadySecondary;
    claim.billed = claim.created.addDays(1);
    claim.adjudicated = claim.billed.addDays(18);
    claim.deductible = Money::fromCents(5000);
    w_.writeClaim(c, claim);
    addPatient(patient(Secondary, "OKAFOR", "DANIEL", "CHUKWUMA", "M", QDate(1971, 9, 2), "402517789"));
    PatientData spouse = patient(SecondaryInsured, "OKAFOR", "GRACE", "ADAEZE", "F", QDate(1974, 2, 11), "402519902");
    addPatient(spouse);
}

// A non-emergency stretcher transport with its ambulance data both as case custom data (MWCCD)
// and as patient custom data (MWCPD).
void Writer::ambulance()
{
    CaseData c = newCase(Ambulance, self(Ambulance, "MCR01", QStringLiteral("350127734A")));
    w_.writeCase(c);
    ClaimData claim = newClaim(15, {"428.0", "427.31"});
    // The 12 units of A0425 repeat the CVDISTANCE of 12 in the transport data below; the two are
    // typed separately, so change them together.
    claim.charges = {line("A0428", 3, "41"), line("A0425", 1, "41", 12)};
    w_.writeClaim(c, claim);
    // Holds the values shared by both custom rows. Neither key is in it, so one map can serve a
    // case row and a patient row.
    QVariantMap transport{
        {QStringLiteral("CVWEIGHT"), QStringLiteral("182")},
        {QStringLiteral("CVTRCODE"), QStringLiteral("I")},
        {QStringLiteral("CVTRREASON"), QStringLiteral("A")},
        {QStringLiteral("CVDISTANCE"), QStringLiteral("12")},
        {QStringLiteral("CVRTDESC"), QString()},
        {QStringLiteral("CVSTDESC"), QStringLiteral("PATIENT UNABLE TO SIT UPRIGHT")},
        {QStringLiteral("CVORIGIN"), QStringLiteral("412 W MONROE ST SPRINGFIELD IL 62704")},
        {QStringLiteral("CVDESTINATION"), QStringLiteral("MEMORIAL MEDICAL CENTER")},
        {QStringLiteral("CVAMBCERT"), true},
        {QStringLiteral("CVAMBCONDA"), QStringLiteral("01")},
        {QStringLiteral("CVAMBCONDB"), QStringLiteral("04")},
    };
    // Copies before adding a key: with one map for both rows, the patient row would also carry
    // Case Number. Qt shares the data until the insert, so transport itself is not changed.
    QVariantMap byCase = transport;
    byCase.insert(QStringLiteral("Case Number"), c.caseNumber);
    w_.writeRow(QStringLiteral("MWCCD"), byCase);
    QVariantMap byPatient = transport;
    byPatient.insert(QStringLiteral("Chart Number"), Ambulance);
    w_.writeRow(QStringLiteral("MWCPD"), byPatient);
    addPatient(patient(Ambulance, "KOWALSKI", "WALTER", "JAN", "M", QDate(1931, 6, 30), "350127734"));
}

// Claim and charge notes with tagged lines (contract, file information, notes, measurements,
// drug pricing, prescription number) and, from data version 28, the same data in columns.
void Writer::notes()
{
    CaseData c = newCase(Notes, self(Notes, "CIG01", QStringLiteral("CIG100442871"), QStringLiteral("771045")));
    // Four note lines parted by CRLF: a CN1 line with fields divided by asterisks, a K3 line, an
    // @ADD line and a last line with no tag.
    c.extra.insert(QStringLiteral("EMC Notes"), QStringLiteral("CN1:02*150.00*10*CTR2011*2*V1\r\n"
                                                              "K3: STATE DATA 0417\r\n"
                                                              "@ADD PATIENT SEEN AFTER HOURS\r\n"
                                                              "FOLLOW UP IN TWO WEEKS"));
    // Repeats the CN1 line in typed columns, so both must agree: 02 is the type code, 150.00
    // becomes 15000 cents, 10 the percent, CTR2011 the code, 2 the discount percent and V1 the
    // version.
    if (version_ >= 28) {
        c.extra.insert(QStringLiteral("Contract Type Code"), QStringLiteral("02"));
        c.extra.insert(QStringLiteral("Contract Amount"), Money::fromCents(15000).toVariant());
        c.extra.insert(QStringLiteral("Contract Percent"), 10.0);
        c.extra.insert(QStringLiteral("Contract Code"), QStringLiteral("CTR2011"));
        c.extra.insert(QStringLiteral("Terms Discount Percent"), 2.0);
        c.extra.insert(QStringLiteral("Contract Version Identifier"), QStringLiteral("V1"));
    }
    w_.writeCase(c);
    ClaimData claim = newClaim(7, {"285.9", "780.79"});
    claim.provider = Internist;
    ChargeData lab = line("85025", 1);
    lab.extra.insert(QStringLiteral("Documentation Type"), QStringLiteral("1"));
    lab.extra.insert(QStringLiteral("Documentation"), QStringLiteral("MEA:TR*R1*11.2\r\nMEA:TR*R2*34.5"));
    // The first row repeats the R1 measurement of the documentation text; the R2 value 34.5 is
    // only in the text. The rows are filled at every version, without a version test in this
    // method.
    lab.notes = {
        {{QStringLiteral("Note Type"), QStringLiteral("MEA")}, {QStringLiteral("Measurement Reference ID Code"), QStringLiteral("TR")},
         {QStringLiteral("Measurement Qualifier"), QStringLiteral("R1")}, {QStringLiteral("Test Results"), QStringLiteral("11.2")}},
        {{QStringLiteral("Note Type"), QStringLiteral("NTE")}, {QStringLiteral("Note Reference Code"), QStringLiteral("ADD")},
         {QStringLiteral("Text"), QStringLiteral("HEMOGLOBIN RECHECKED")}},
    };
    ChargeData shot = line("J3301", 1, "11", 4);
    shot.extra.insert(QStringLiteral("Documentation Type"), QStringLiteral("2"));
    shot.extra.insert(QStringLiteral("Documentation"), QStringLiteral("CTP:**4*3.00*UN\r\n@XZ RX20110417A"));
    shot.notes = {
        {{QStringLiteral("Note Type"), QStringLiteral("CN1")}, {QStringLiteral("Contract Type Code"), QStringLiteral("05")},
         {QStringLiteral("Contract Amount"), Money::fromCents(4800).toVariant()}},
    };
    claim.charges = {line("99213", 3), lab, shot};
    if (version_ >= 28) {
        claim.extra.insert(QStringLiteral("Claim Note"), QStringLiteral("PATIENT REQUESTED EARLY APPOINTMENT"));
        claim.extra.insert(QStringLiteral("Note Reference Code"), QStringLiteral("ADD"));
    }
    w_.writeClaim(c, claim);
    addPatient(patient(Notes, "DELACROIX", "MARIE", "LOUISE", "F", QDate(1983, 3, 8), "361208845"));
}

// An automobile accident billed to the auto carrier with its property-and-casualty claim number.
void Writer::accident()
{
    CaseData c = newCase(Accident, self(Accident, "AUT01", QStringLiteral("PSA4471902"), QString()));
    // The dates fit together: with a today of 2011-10-31 the injury is 2011-10-06 and the first
    // consultation 2011-10-07, the same day as the service of newClaim(24).
    const QDate injured = today_.addDays(-25);
    c.extra.insert(QStringLiteral("Illness Indicator"), QStringLiteral("Injury"));
    c.extra.insert(QStringLiteral("Related to Accident"), QStringLiteral("Auto"));
    c.extra.insert(QStringLiteral("Accident State"), QStringLiteral("IL"));
    // The injury date is given as text, so 2011-10-06 becomes 10/06/2011, while Date First
    // Consulted is passed as a date.
    c.extra.insert(QStringLiteral("Date of Injury/Illness"), injured.toString(QStringLiteral("MM/dd/yyyy")));
    c.extra.insert(QStringLiteral("Date First Consulted"), injured.addDays(1));
    c.extra.insert(QStringLiteral("PC Claim Number 1"), QStringLiteral("PC11-0417-2203"));
    w_.writeCase(c);
    ClaimData claim = newClaim(24, {"847.0", "E819.0"});
    claim.charges = {line("99203", 1), line("71020", 1)};
    w_.writeClaim(c, claim);
    addPatient(patient(Accident, "NGUYEN", "LINH", "THI", "F", QDate(1990, 12, 1), "377201154"));
}

// A work injury whose insured is the employer, an organisation.
void Writer::workersComp()
{
    CaseData c = newCase(WorkersComp, Policy{QStringLiteral("WCP01"), Employer, QStringLiteral("Employee"),
                                             QStringLiteral("WC2011-88417"), QStringLiteral("LLM100")});
    c.extra.insert(QStringLiteral("Illness Indicator"), QStringLiteral("Injury"));
    c.extra.insert(QStringLiteral("Related To Employment"), true);
    // Injury and last day worked are both 40 days back, 2011-09-21 for a today of 2011-10-31, two
    // days before the service of 2011-09-23. The first is text, the second a QDate, so change both
    // offsets together.
    c.extra.insert(QStringLiteral("Date of Injury/Illness"), today_.addDays(-40).toString(QStringLiteral("MM/dd/yyyy")));
    c.extra.insert(QStringLiteral("Last worked Date"), today_.addDays(-40));
    c.extra.insert(QStringLiteral("PC Claim Number 1"), QStringLiteral("WC-77120"));
    w_.writeCase(c);
    ClaimData claim = newClaim(38, {"726.10", "E927.0"});
    claim.provider = OrthopedicSurgeon;
    claim.charges = {line("99204", 1), line("73560", 1)};
    w_.writeClaim(c, claim);
    addPatient(patient(WorkersComp, "BECKER", "RAYMOND", "LEE", "M", QDate(1968, 7, 19), "339807712"));
    // An organisation uses the patient row with its whole name in the last-name field and no first
    // name, sex, birth date or number. Entity type 2 marks it as not a person, and the business
    // address replaces the default one; both are set before addPatient writes the row.
    PatientData employer = patient(Employer, "LINCOLN LAND MANUFACTURING", "", "", "", QDate(), "");
    employer.entityType = 2;
    employer.address = {QStringLiteral("3100 INDUSTRIAL DR"), QString(), QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62703")};
    addPatient(employer);
}

// A child insured through a parent's plan.
void Writer::child()
{
    CaseData c = newCase(Child, Policy{QStringLiteral("UHC01"), Parent, QStringLiteral("Child"), QStringLiteral("UHC600918274"),
                                       QStringLiteral("330417")});
    c.referringProvider = QStringLiteral("R03");
    w_.writeCase(c);
    ClaimData claim = newClaim(5, {"382.9", "460"});
    claim.provider = Pediatrician;
    claim.charges = {line("99213", 3), line("69210", 1)};
    claim.charges.front().modifiers.prepend(QStringLiteral("25"));
    w_.writeClaim(c, claim);
    // The birth date is counted from today so that the age holds when today changes: 2011-10-31
    // gives 2005-09-21. The extra 40 days put the sixth birthday before the visit five days back;
    // without them the child would still be five at the visit.
    addPatient(patient(Child, "MARTINEZ", "SOFIA", "ISABEL", "F", today_.addYears(-6).addDays(-40), "412550917"));
    addPatient(patient(Parent, "MARTINEZ", "CARLOS", "ANDRES", "M", QDate(1979, 5, 14), "412550233"));
}

// A Medicaid well-child visit under EPSDT, with its referral codes.
void Writer::epsdt()
{
    CaseData c = newCase(Epsdt, self(Epsdt, "MCD01", QStringLiteral("880417236")));
    c.extra.insert(QStringLiteral("EPSDT"), true);
    c.extra.insert(QStringLiteral("EPSDT_Code_1"), QStringLiteral("NU"));
    c.extra.insert(QStringLiteral("EPSDT_Code_2"), QStringLiteral("ST"));
    w_.writeCase(c);
    ClaimData claim = newClaim(10, {"V20.2"});
    claim.provider = Pediatrician;
    claim.charges = {line("99393", 1), line("90658", 1), line("90471", 1)};
    w_.writeClaim(c, claim);
    // Born eight years and 100 days before today, 2003-07-23 for 2011-10-31, so the eighth
    // birthday lies before the visit ten days back.
    addPatient(patient(Epsdt, "WASHINGTON", "JAYDEN", "MALIK", "M", today_.addYears(-8).addDays(-100), "415903318"));
}

// An injection billed with its National Drug Code (data version 25 and later).
void Writer::drug()
{
    CaseData c = newCase(Drug, self(Drug, "AET01", QStringLiteral("AET220417715"), QStringLiteral("609912")));
    w_.writeCase(c);
    ClaimData claim = newClaim(18, {"715.90", "719.46"});
    claim.provider = OrthopedicSurgeon;
    ChargeData injection = line("20610", 3);
    ChargeData medicine = line("J1030", 1, "11", 2);
    // Below version 25 the medicine is still billed with its J code and units, only without the
    // drug details. The price of 1800 cents is 18.00.
    if (version_ >= 25) {
        medicine.extra.insert(QStringLiteral("NDCCode"), QStringLiteral("00009307303"));
        medicine.extra.insert(QStringLiteral("NDCUnitMeasurement"), QStringLiteral("ML"));
        medicine.extra.insert(QStringLiteral("NDCUnitCount"), 2);
        medicine.extra.insert(QStringLiteral("NDCUnitPrice"), Money::fromCents(1800).toVariant());
        medicine.extra.insert(QStringLiteral("NDCPrescriptionNumber"), QStringLiteral("RX7704172"));
    }
    claim.charges = {line("99213", 3), injection, medicine};
    claim.charges.front().modifiers.prepend(QStringLiteral("25"));
    w_.writeClaim(c, claim);
    addPatient(patient(Drug, "FITZGERALD", "HELEN", "CLAIRE", "F", QDate(1952, 1, 26), "333018840"));
}


// Ready for the secondary carrier: the primary carrier paid one line in full, paid another with the
// usual adjustments and denied the third; its answer was posted without an adjudication date, so
// the date of its payment stands in.
void Writer::secondaryShapes()
{
    CaseData c = newCase(SecondaryShapes, self(SecondaryShapes, "UHC01", QStringLiteral("UHC558120904"), QStringLiteral("330417")));
    // Unlike in secondary, both plans are the patient's own, so one patient row is enough.
    c.secondary = self(SecondaryShapes, "CIG01", QStringLiteral("CIG100993012"), QStringLiteral("771045"));
    w_.writeCase(c);
    ClaimData claim = newClaim(55, {"530.81", "789.00"});
    claim.provider = Internist;
    // Only the first and third charges get an outcome; the 93000 keeps the default of ChargeData,
    // which stands for the usual adjustments.
    ChargeData full = line("99213", 3);
    full.outcome = LineOutcome::PaidInFull;
    ChargeData denied = line("81002", 2);
    denied.outcome = LineOutcome::Denied;
    claim.charges = {full, line("93000", 1), denied};
    claim.stage = ClaimStage::ReadySecondary;
    claim.billed = claim.created.addDays(1);
    claim.adjudicated = claim.billed.addDays(14);
    // The adjudicated date is still set above, 2011-09-22 for service on 2011-09-06 and billing on
    // 2011-09-08; this flag marks that it was not recorded as the adjudication date.
    claim.adjudicationDateRecorded = false;
    w_.writeClaim(c, claim);
    addPatient(patient(SecondaryShapes, "ABERNATHY", "RUTH", "ANN", "F", QDate(1962, 8, 14), "318559012"));
}

// Chiropractic care of an acute condition, with the date of the last X-ray (CR2).
void Writer::spinal()
{
    CaseData c = newCase(Spinal, self(Spinal, "BCB01", QStringLiteral("BCB774019921"), QStringLiteral("104417")));
    c.extra.insert(QStringLiteral("Nature of Condition"), QStringLiteral("A"));
    // With a today of 2011-10-31 the onset is 2011-09-28, the X-ray 2011-10-01 and the visit
    // 2011-10-25. The three offsets are independent, so keep this order when changing one.
    c.extra.insert(QStringLiteral("Last Xray Date"), today_.addDays(-30));
    c.extra.insert(QStringLiteral("Date of Injury/Illness"), today_.addDays(-33).toString(QStringLiteral("MM/dd/yyyy")));
    c.extra.insert(QStringLiteral("Illness Indicator"), QStringLiteral("Illness"));
    w_.writeCase(c);
    ClaimData claim = newClaim(6, {"724.2", "847.0"});
    claim.provider = PhysicalTherapist;
    claim.charges = {line("97110", 3, "11", 2)};
    w_.writeClaim(c, claim);
    addPatient(patient(Spinal, "LINDQVIST", "ERIK", "JOHAN", "M", QDate(1977, 2, 3), "344019283"));
}

// A referred visit under a supervising provider, with laboratory work bought from the reference
// laboratory, a purchased service provider (2310C) and the service facility.
void Writer::referred()
{
    CaseData c = newCase(Referred, self(Referred, "MCR01", QStringLiteral("371024455A")));
    c.referringProvider = QStringLiteral("R02");
    // The facility is set on the case here and again on the claim, since newClaim takes nothing
    // from the case.
    c.facility = ReferenceLab;
    c.extra.insert(QStringLiteral("Supervising Provider"), QStringLiteral("R04"));
    // The supervising provider is given at every version, its type only from 25.
    if (version_ >= 25)
        c.extra.insert(QStringLiteral("Supervising_Provider_Type"), QStringLiteral("R"));
    w_.writeCase(c);
    ClaimData claim = newClaim(11, {"250.00", "272.4"});
    claim.facility = ReferenceLab;
    claim.charges = {line("99214", 3), line("80053", 3), line("36415", 1)};
    w_.writeClaim(c, claim);
    addPatient(patient(Referred, "OYELARAN", "FOLASADE", "BOLA", "F", QDate(1944, 10, 9), "371024455"));
}

// A visit at a facility the practice keeps without an NPI or other identifier.
void Writer::facilityWithoutNpi()
{
    // The facility row comes first because the case and claim below refer to its code N01. Its map
    // holds no NPI or identifier key at all, which is the point of the case.
    w_.writeRow(QStringLiteral("MWADD"), {{QStringLiteral("Code"), FacilityWithoutNpi},
                                          {QStringLiteral("Name"), QStringLiteral("PRAIRIE VIEW ASSISTED LIVING")},
                                          {QStringLiteral("Street 1"), QStringLiteral("800 N GRAND AVE E")},
                                          {QStringLiteral("City"), QStringLiteral("Springfield")},
                                          {QStringLiteral("State"), QStringLiteral("IL")},
                                          {QStringLiteral("Zip Code"), QStringLiteral("62702")},
                                          {QStringLiteral("Purchased_Services"), false}});
    CaseData c = newCase(NoNpiFacility, self(NoNpiFacility, "HUM01", QStringLiteral("HUM440198827"), QStringLiteral("55012")));
    c.facility = FacilityWithoutNpi;
    w_.writeCase(c);
    ClaimData claim = newClaim(8, {"428.0", "496"});
    claim.facility = FacilityWithoutNpi;
    claim.charges = {line("99214", 3, "33")};
    w_.writeClaim(c, claim);
    addPatient(patient(NoNpiFacility, "GRUBER", "ANNA", "MARIE", "F", QDate(1929, 12, 12), "322019954"));
}

// Six diagnoses (four below version 25) with charges pointing at several of them, and notes on the
// lines: "@" lines in the charge documentation and, from version 28, note rows (MWTNT).
void Writer::lineNotes()
{
    CaseData c = newCase(LineNotes, self(LineNotes, "AET01", QStringLiteral("AET330912874"), QStringLiteral("609912")));
    w_.writeCase(c);
    ClaimData claim = newClaim(4, {"401.9", "250.00", "272.4", "278.00", "244.9", "311"});
    claim.provider = Internist;
    // Binary masks: 0b101111 sets five of six bits, 0b110110 four and 0b000100 one, so each line
    // points at a different group of diagnoses.
    ChargeData visit = line("99215", 0b101111);
    visit.extra.insert(QStringLiteral("Documentation Type"), QStringLiteral("1"));
    // Two tagged lines go in the text, but only the first, DCP, is repeated as a note row; the row
    // holds the tag and the text in separate columns.
    visit.extra.insert(QStringLiteral("Documentation"), QStringLiteral("@DCP REVIEW DIET AND EXERCISE PLAN\r\n@ADD SEEN WITH DAUGHTER"));
    visit.notes = {{{QStringLiteral("Note Type"), QStringLiteral("NTE")}, {QStringLiteral("Note Reference Code"), QStringLiteral("DCP")},
                    {QStringLiteral("Text"), QStringLiteral("REVIEW DIET AND EXERCISE PLAN")}}};
    ChargeData test = line("80053", 0b110110);
    test.extra.insert(QStringLiteral("Documentation Type"), QStringLiteral("3"));
    test.extra.insert(QStringLiteral("Documentation"), QStringLiteral("@ FASTING SPECIMEN"));
    test.notes = {{{QStringLiteral("Note Type"), QStringLiteral("NTE")}, {QStringLiteral("Note Reference Code"), QStringLiteral("ADD")},
                   {QStringLiteral("Text"), QStringLiteral("FASTING SPECIMEN")}}};
    claim.charges = {visit, test, line("36415", 0b000100)};
    w_.writeClaim(c, claim);
    addPatient(patient(LineNotes, "PETROVIC", "MILAN", "DRAGAN", "M", QDate(1958, 4, 29), "355018823"));
}

// Dependents of one policy holder, one for each of several relationships (PAT01).
void Writer::dependents()
{
    // The holder is written once, before the loop, as the insured of all five cases.
    addPatient(patient(PolicyHolder, "WHITFIELD", "GEORGE", "HENRY", "M", QDate(1955, 3, 21), "366014427"));
    // day drives service date, sex and birth date. newClaim gets the value before the increment,
    // addPatient the value after it: DEPSPOUS has service two days back, then day is 3, giving M
    // and 1983-05-03; DEPSTEP1 has service three days back, then F and 1984-05-04. Reordering the
    // table therefore changes a dependent's sex, which now fits Stepdaughter.
    int day = 2;
    for (const auto &[chart, relationship] : Dependents) {
        const QString dependent = QString::fromLatin1(chart);
        // The dependents share one policy and group number; only chart and relationship differ.
        CaseData c = newCase(dependent, Policy{QStringLiteral("CIG01"), PolicyHolder, QString::fromLatin1(relationship),
                                               QStringLiteral("CIG200417733"), QStringLiteral("771045")});
        w_.writeCase(c);
        ClaimData claim = newClaim(day++, {"462"});
        claim.charges = {line("99213", 1)};
        w_.writeClaim(c, claim);
        // chart + 3 skips the letters DEP, so DEPWARD1 gets the first name WARD1; each chart in
        // the table needs at least three characters.
        addPatient(patient(dependent, "WHITFIELD", chart + 3, "", day % 2 ? "M" : "F", QDate(1980 + day, 5, day), ""));
    }
}

const std::vector<NamedCase> &namedCases()
{
    // The entries follow the order in which writeNamedCases writes the cases. The five dependents
    // share one entry under DEPSPOUS, and insured parties without a case have no entry.
    static const std::vector<NamedCase> list = {
        {Medigap, QStringLiteral("Medicare first, Medigap crossover second; ready to send")},
        {Secondary, QStringLiteral("primary paid with deductible and coinsurance; ready for the secondary carrier (MWERC, MWERT)")},
        {InstitutionalChart, QStringLiteral("outpatient hospital claim with UB data (MWUBF) for the institutional receiver DEMUB")},
        {Ambulance, QStringLiteral("ambulance transport with custom case (MWCCD) and patient (MWCPD) data")},
        {Notes, QStringLiteral("tagged case and charge notes (CN1, K3, @ADD, MEA, CTP, @XZ); MWTNT rows and claim note from version 28")},
        {Accident, QStringLiteral("auto accident with accident state and property-and-casualty claim number")},
        {WorkersComp, QStringLiteral("work injury; the insured is the employer, an organisation (EMPLOYR1)")},
        {Child, QStringLiteral("child insured through a parent (PARENT01)")},
        {Epsdt, QStringLiteral("Medicaid EPSDT well-child visit with referral codes")},
        {Drug, QStringLiteral("injection with its National Drug Code (version 25 and later)")},
        {SecondaryShapes, QStringLiteral("ready for the secondary carrier: one line paid in full, one adjusted, one denied; no adjudication date")},
        {Spinal, QStringLiteral("chiropractic care: nature of condition and last X-ray date")},
        {Referred, QStringLiteral("referring and supervising providers; laboratory work bought from the reference laboratory L01")},
        {NoNpiFacility, QStringLiteral("visit at a facility without NPI or identifier (N01)")},
        {LineNotes, QStringLiteral("six diagnoses, several pointers per line, line notes (documentation and MWTNT)")},
        {QStringLiteral("DEPSPOUS"), QStringLiteral("dependents of HOLDER01: spouse (also DEPSTEP1 stepdaughter, DEPGRAND grandchild, DEPWARD1 ward, DEPLIFE1 life partner)")},
    };
    // Built once, on the first call, as the special cases followed by the institutional ones. list
    // must be declared before it, and needs no capture because it is static. Callers get a
    // reference to the same vector each time.
    static const std::vector<NamedCase> all = [] {
        std::vector<NamedCase> cases = list;
        for (const NamedCase &c : institutionalCases())
            cases.push_back(c);
        return cases;
    }();
    return all;
}

// The order decides which case and claim numbers each case draws, and it matches the list in
// namedCases. A new case needs a call here and an entry there. INSTIT01 is written third, apart
// from the other institutional cases, which close the run.
void writeNamedCases(ClaimWriter &writer, ChartNumbers &charts, const QDate &today, int dataVersion)
{
    Writer w(writer, charts, today, dataVersion);
    w.medigap();
    w.secondary();
    w.institutional();
    w.ambulance();
    w.notes();
    w.accident();
    w.workersComp();
    w.child();
    w.epsdt();
    w.drug();
    w.secondaryShapes();
    w.spinal();
    w.referred();
    w.facilityWithoutNpi();
    w.lineNotes();
    w.dependents();
    w.institutionalCases();
}

}  // namespace demo
