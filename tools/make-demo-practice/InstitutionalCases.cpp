// The institutional claims of the demo practice, billed to the institutional receiver DEMUB: each
// fills the UB data (MWUBF) of its case for one family of the institutional claim file.
#include "tools/make-demo-practice/NamedCaseWriter.h"

namespace demo {

using platform::Money;

namespace {

// The case, its policies, the MWUBF row and the patient row must carry the same chart, so the
// methods pass these constants around. The parent and spouse charts belong to insured persons who
// get a patient row but no case.
const QString Inpatient = QStringLiteral("INPAT001");
const QString MedicaidClinic = QStringLiteral("OUTMCD01");
const QString MedicaidParent = QStringLiteral("OUTMCDP1");
const QString SkilledNursing = QStringLiteral("SNFSTAY1");
const QString Thcic = QStringLiteral("THCIC001");
const QString ThcicParent = QStringLiteral("THCICPAR");
const QString InstitutionalSecondary = QStringLiteral("INSTSEC1");
const QString InstitutionalSpouse = QStringLiteral("INSTSPS1");

// A charge billed with the UB revenue code of its procedure.
ChargeData revenueLine(const char *code, int pointers, const char *pos, int units = 1)
{
    // line sets the procedure, modifier, place and units; the second lookup reads the revenue code
    // of the same procedure. A caller that inserts another value afterwards replaces the one
    // stored here: the 99231 visit in skilledNursing ends with 0510.
    ChargeData c = line(code, pointers, pos, units);
    c.extra.insert(QStringLiteral("Revenue_Code"), reference::procedure(c.procedure).revenueCode);
    c.extra.insert(QStringLiteral("Code_ID_Qualifier"), QStringLiteral("HC"));
    return c;
}

// Starts a UB row with the keys that tie it to its case, so c must come from newCase and already
// hold its case number. Callers add the admission and code columns to the returned map.
QVariantMap ubRow(const CaseData &c, const char *primaryBillType, const char *secondaryBillType)
{
    return {
        {QStringLiteral("Chart Number"), c.chart},
        {QStringLiteral("Case Number"), c.caseNumber},
        {QStringLiteral("Primary_Bill_Type"), QString::fromLatin1(primaryBillType)},
        {QStringLiteral("Secondary_Bill_Type"), QString::fromLatin1(secondaryBillType)},
    };
}

}  // namespace

const std::vector<NamedCase> &institutionalCases()
{
    // INSTIT01 is absent because namedCases lists it among the special cases. The list is built on
    // the first call from the chart constants above, so that call must come after static
    // initialization.
    static const std::vector<NamedCase> list = {
        {Inpatient, QStringLiteral("Medicare inpatient stay with a Medigap crossover: every kind of UB code, a room-and-board line, a drug line")},
        {MedicaidClinic, QStringLiteral("Medicaid clinic encounter of a child (OUTMCDP1 the parent) with the bundle code T1015")},
        {SkilledNursing, QStringLiteral("skilled nursing stay: HIPPS rate code, therapy minutes, a line by another attending provider")},
        {Thcic, QStringLiteral("emergency visit with THCIC data: race flags, \"@UPI\" note (THCICPAR the parent)")},
        {InstitutionalSecondary, QStringLiteral("outpatient claim paid by Medicare, ready for the spouse's plan (INSTSPS1)")},
    };
    return list;
}

// An outpatient hospital claim with its UB data (MWUBF), sent to the institutional receiver.
void Writer::institutional()
{
    CaseData c = newCase(InstitutionalChart, self(InstitutionalChart, "UHC01", QStringLiteral("UHC730018842"), QStringLiteral("558120")));
    c.facility = Hospital;
    c.referringProvider = QStringLiteral("R01");
    // The operating and other provider columns are filled only from data version 25; below that
    // the keys stay out of the row altogether.
    if (version_ >= 25) {
        c.extra.insert(QStringLiteral("Operating_Provider"), QStringLiteral("R02"));
        c.extra.insert(QStringLiteral("Operating_Provider_Type"), QStringLiteral("R"));
        c.extra.insert(QStringLiteral("Other_Provider"), QStringLiteral("R01"));
        c.extra.insert(QStringLiteral("Other_Provider_Type"), QStringLiteral("R"));
    }
    w_.writeCase(c);
    // Nine days before a today of 2011-10-31 gives service on 2011-10-22 and creation on
    // 2011-10-23. newClaim presets DemoReceiverCode and the family doctor, so the receiver and
    // provider must be set after it.
    ClaimData claim = newClaim(9, {"786.50", "401.9"});
    claim.receiver = InstitutionalReceiverCode;
    claim.provider = Cardiologist;
    claim.facility = Hospital;
    claim.charges = {line("99283", 3, "22"), line("93000", 1, "22"), line("71020", 1, "22"), line("85025", 1, "22")};
    for (ChargeData &ch : claim.charges) {
        ch.extra.insert(QStringLiteral("Revenue_Code"), reference::procedure(ch.procedure).revenueCode);
        ch.extra.insert(QStringLiteral("Code_ID_Qualifier"), QStringLiteral("HC"));
    }
    w_.writeClaim(c, claim);

    const QDate admitted = claim.serviceDate;
    // Dates are taken from the service date, so with service on 2011-10-22 the occurrence code 11
    // is dated 2011-10-21. The keys mix letter case: the code goes in Occurrence_Code31A, its date
    // in Occurrence_Code31a_Date. Keep the spelling, as a QVariantMap treats the two cases as
    // different keys.
    QVariantMap ub{
        {QStringLiteral("Chart Number"), InstitutionalChart},
        {QStringLiteral("Case Number"), c.caseNumber},
        {QStringLiteral("Primary_Bill_Type"), QStringLiteral("131")},
        {QStringLiteral("Secondary_Bill_Type"), QStringLiteral("131")},
        {QStringLiteral("Admission_Date"), admitted},
        {QStringLiteral("Admission_Hour"), QStringLiteral("08")},
        {QStringLiteral("Discharge_Hour"), QStringLiteral("14")},
        {QStringLiteral("Admission_Type"), QStringLiteral("2")},
        {QStringLiteral("Admission_Source"), QStringLiteral("1")},
        {QStringLiteral("Discharge_Status"), QStringLiteral("01")},
        {QStringLiteral("Admitting_dx"), QStringLiteral("786.50")},
        {QStringLiteral("Diagnosis_CodeH"), QStringLiteral("272.4")},
        {QStringLiteral("Diagnosis_CodeI"), QStringLiteral("414.01")},
        {QStringLiteral("Occurrence_Code31A"), QStringLiteral("11")},
        {QStringLiteral("Occurrence_Code31a_Date"), admitted.addDays(-1)},
        {QStringLiteral("Occurrence_Code35a"), QStringLiteral("74")},
        {QStringLiteral("Occurrence_Code35a_FromDate"), admitted},
        {QStringLiteral("Occurrence_Code35a_ToDate"), admitted},
        {QStringLiteral("Value_Code39a"), QStringLiteral("80")},
        {QStringLiteral("Value_Code39a_Amount"), QStringLiteral("1.00")},
        {QStringLiteral("Condition_Code18"), QStringLiteral("39")},
        {QStringLiteral("Other_Procedure_Box74A"), QStringLiteral("8872")},
        {QStringLiteral("Other_Procedure_Box74a_DATE"), admitted},
        {QStringLiteral("Code_to_Code_Box81a"), QStringLiteral("CA")},
        {QStringLiteral("Code_to_Code_Box81a_Qualifier"), QStringLiteral("A4")},
        {QStringLiteral("Code_to_Code_Box81a_Value"), QStringLiteral("1")},
    };
    w_.writeRow(QStringLiteral("MWUBF"), ub);
    addPatient(patient(InstitutionalChart, "BRENNAN", "THOMAS", "PATRICK", "M", QDate(1956, 11, 23), "327604418"));
}

// A Medicare inpatient stay, crossed over to the Medigap plan, with every kind of UB code filled.
void Writer::inpatient()
{
    CaseData c = newCase(Inpatient, self(Inpatient, "MCR01", QStringLiteral("331907745A")));
    c.secondary = self(Inpatient, "MGP01", QStringLiteral("MG400188120"));
    c.crossover = true;
    c.facility = Hospital;
    c.extra.insert(QStringLiteral("Report Type Code"), QStringLiteral("OB"));
    c.extra.insert(QStringLiteral("Report Transmission Code"), QStringLiteral("FX"));
    c.extra.insert(QStringLiteral("Attachment Control Number"), QStringLiteral("OPNOTE0417"));
    c.extra.insert(QStringLiteral("Prior Authorization No"), QStringLiteral("PA20111010"));
    c.extra.insert(QStringLiteral("Service Authorization Exception Code"), QStringLiteral("3"));
    c.extra.insert(QStringLiteral("PC Claim Number 1"), QStringLiteral("MCR11-88120"));
    // The discharge note is given twice: here as a tagged line in the case notes at every version,
    // and below as claim columns from version 28, where the tag becomes the note reference code
    // DCP.
    c.extra.insert(QStringLiteral("EMC Notes"), QStringLiteral("@DCP DISCHARGED HOME WITH HOME HEALTH"));
    if (version_ >= 25) {
        c.extra.insert(QStringLiteral("Operating_Provider"), QStringLiteral("R02"));
        c.extra.insert(QStringLiteral("Operating_Provider_Type"), QStringLiteral("R"));
        c.extra.insert(QStringLiteral("Other_Provider"), QStringLiteral("R03"));
    }
    w_.writeCase(c);
    ClaimData claim = newClaim(20, {"428.0", "427.31", "401.9", "250.00", "496", "285.9"});
    claim.receiver = InstitutionalReceiverCode;
    claim.provider = Cardiologist;
    claim.facility = Hospital;
    claim.extra.insert(QStringLiteral("Frequency_Type"), QStringLiteral("7"));
    if (version_ >= 28) {
        claim.extra.insert(QStringLiteral("Claim Note"), QStringLiteral("DISCHARGED HOME WITH HOME HEALTH"));
        claim.extra.insert(QStringLiteral("Note Reference Code"), QStringLiteral("DCP"));
    }
    const QDate admitted = claim.serviceDate;
    // Three units match an inclusive range of three days: service 20 days before 2011-10-31 is
    // 2011-10-11, and the stay runs to 2011-10-13, hence addDays(2) and not addDays(3). Change the
    // units and the end date together.
    ChargeData room = revenueLine("0120", 1, "21", 3);
    room.extra.insert(QStringLiteral("Date To"), admitted.addDays(2));
    ChargeData lab = revenueLine("85025", 1, "21");
    lab.extra.insert(QStringLiteral("Date From"), admitted.addDays(1));
    lab.extra.insert(QStringLiteral("Date To"), admitted.addDays(1));
    ChargeData pharmacy = revenueLine("0250", 1, "21", 2);
    pharmacy.extra.insert(QStringLiteral("National_Drug_Code"), QStringLiteral("00487980125"));
    // The drug code goes into National_Drug_Code at every version; from version 25 it is repeated
    // in NDCCode with its unit, count, price and prescription number. The count of 3 is separate
    // from the line's 2 units, and the price of 85 cents is 0.85.
    if (version_ >= 25) {
        pharmacy.extra.insert(QStringLiteral("NDCCode"), QStringLiteral("00487980125"));
        pharmacy.extra.insert(QStringLiteral("NDCUnitMeasurement"), QStringLiteral("ML"));
        pharmacy.extra.insert(QStringLiteral("NDCUnitCount"), 3);
        pharmacy.extra.insert(QStringLiteral("NDCUnitPrice"), Money::fromCents(85).toVariant());
        pharmacy.extra.insert(QStringLiteral("NDCPrescriptionNumber"), QStringLiteral("RX4471"));
    }
    claim.charges = {room, revenueLine("99221", 3, "21"), lab, pharmacy};
    w_.writeClaim(c, claim);

    QVariantMap ub = ubRow(c, "111", "111");
    // Captures ub by reference, so each call changes the map that writeRow stores at the end; a
    // column set twice keeps the later value.
    const auto set = [&ub](const QString &column, const QVariant &value) { ub.insert(column, value); };
    set(QStringLiteral("Admission_Date"), admitted);
    set(QStringLiteral("Admission_Hour"), QStringLiteral("7"));
    set(QStringLiteral("Discharge_Hour"), QStringLiteral("11"));
    set(QStringLiteral("Admission_Type"), QStringLiteral("1"));
    set(QStringLiteral("Admission_Source"), QStringLiteral("7"));
    set(QStringLiteral("Discharge_Status"), QStringLiteral("06"));
    set(QStringLiteral("Admitting_dx"), QStringLiteral("786.50"));
    set(QStringLiteral("ECI_dx72a"), QStringLiteral("E885.9"));
    const char *more[] = {"272.4", "414.01", "244.9", "530.81", "599.0", "311", "300.00", "278.00", "719.46", "780.79"};
    // The box letter comes from the index: n = 0 fills Diagnosis_CodeH with 272.4 and n = 9 fills
    // Diagnosis_CodeQ with 780.79. The bound is written by hand and must equal the length of more.
    for (int n = 0; n < 10; ++n)
        set(QStringLiteral("Diagnosis_Code") + QChar(u'H' + n), QString::fromLatin1(more[n]));
    const char *procedures[] = {"3722", "8872", "9904", "3893", "8744"};
    // Code columns end in A to E, date columns in a to e. The integer division n / 2 gives 0, 0,
    // 1, 1, 2 days after admission, which keeps the five procedures inside the three-day range of
    // the room line.
    for (int n = 0; n < 5; ++n) {
        set(QStringLiteral("Other_Procedure_Box74") + QChar(u'A' + n), QString::fromLatin1(procedures[n]));
        set(QStringLiteral("Other_Procedure_Box74%1_DATE").arg(QChar(u'a' + n)), admitted.addDays(n / 2));
    }
    set(QStringLiteral("Occurrence_Code35a"), QStringLiteral("70"));
    set(QStringLiteral("Occurrence_Code35a_FromDate"), admitted.addDays(-30));
    set(QStringLiteral("Occurrence_Code35a_ToDate"), admitted.addDays(-27));
    set(QStringLiteral("Occurrence_Code36a"), QStringLiteral("74"));
    set(QStringLiteral("Occurrence_Code36a_FromDate"), admitted.addDays(1));
    set(QStringLiteral("Occurrence_Code36a_ToDate"), admitted.addDays(1));
    const char *occurrences[] = {"31A", "32a", "33a", "34a", "31b", "32b", "33b", "34b"};
    const char *codes[] = {"11", "42", "24", "25", "A1", "B1", "C1", "A2"};
    // occurrences and codes are read in step, so both need eight entries. The box name is used as
    // spelled for the code but in lower case for the date, which turns 31A into 31a. Dates run
    // from three days before admission (n = 0) to four days after it (n = 7).
    for (int n = 0; n < 8; ++n) {
        const QString box = QString::fromLatin1(occurrences[n]);
        set(QStringLiteral("Occurrence_Code") + box, QString::fromLatin1(codes[n]));
        set(QStringLiteral("Occurrence_Code") + box.toLower() + QStringLiteral("_Date"), admitted.addDays(n - 3));
    }
    const char *valueBoxes[] = {"39a", "40a", "41a", "39b", "40b", "41b", "39c", "40c", "41c", "39d", "40d", "41d"};
    const char *valueCodes[] = {"80", "81", "82", "A1", "A2", "01", "08", "09", "31", "45", "A3", "B1"};
    const char *amounts[] = {"3", "0", "1", "1068.00", "0", "650.00", "0", "267.00", "0", "0730", "25.00", "100.00"};
    // Three parallel arrays make one box: n = 3 stores A1 in Value_Code39b and 1068.00 in
    // Value_Code39b_Amount. The amounts stay strings, since 0730 would lose its leading zero as a
    // number; zero amounts are written too.
    for (int n = 0; n < 12; ++n) {
        const QString column = QStringLiteral("Value_Code") + QLatin1String(valueBoxes[n]);
        set(column, QString::fromLatin1(valueCodes[n]));
        set(column + QStringLiteral("_Amount"), QString::fromLatin1(amounts[n]));
    }
    const char *conditions[] = {"01", "02", "08", "09", "10", "11", "17", "18", "19", "20", "21"};
    // The eleven codes go to consecutive boxes: n = 0 fills Condition_Code18 with 01 and n = 10
    // fills Condition_Code28 with 21.
    for (int n = 0; n < 11; ++n)
        set(QStringLiteral("Condition_Code%1").arg(18 + n), QString::fromLatin1(conditions[n]));
    // Each row is qualifier, code, value, while the plain box column takes the middle one: the
    // first row stores A4 in Code_to_Code_Box81a_Qualifier, CA in Code_to_Code_Box81a and 3 in
    // Code_to_Code_Box81a_Value.
    const char *days[][3] = {{"A4", "CA", "3"}, {"A4", "NA", "0"}, {"A4", "LA", "1"}, {"B3", "CD", "2"}};
    for (int n = 0; n < 4; ++n) {
        const QString column = QStringLiteral("Code_to_Code_Box81") + QChar(u'a' + n);
        set(column + QStringLiteral("_Qualifier"), QString::fromLatin1(days[n][0]));
        set(column, QString::fromLatin1(days[n][1]));
        set(column + QStringLiteral("_Value"), QString::fromLatin1(days[n][2]));
    }
    w_.writeRow(QStringLiteral("MWUBF"), ub);
    // The Medicare number of the primary policy is this patient's ssn argument followed by A. The
    // two are typed separately, so change them together.
    addPatient(patient(Inpatient, "ABERNATHY", "RUTH", "ANN", "F", QDate(1940, 2, 14), "331907745"));
}

// A Medicaid rural health clinic encounter of a child: the encounter code T1015 carries the visit
// when the claim options name it as Medicaid's bundle code.
void Writer::medicaidClinic()
{
    // The policy is written out because self would name the child as the insured; here the insured
    // chart is the parent's. The last field, the group number, is left null.
    CaseData c = newCase(MedicaidClinic, Policy{QStringLiteral("MCD01"), MedicaidParent, QStringLiteral("Child"),
                                                QStringLiteral("IL44718820"), QString()});
    c.facility = SecondHospital;
    w_.writeCase(c);
    ClaimData claim = newClaim(5, {"466.0", "786.2"});
    claim.receiver = InstitutionalReceiverCode;
    claim.provider = Pediatrician;
    claim.facility = SecondHospital;
    // Uses line and a fixed revenue code, so this charge gets 0412 whatever the reference data
    // says, and no Code_ID_Qualifier.
    ChargeData breathing = line("94640", 1, "72");
    breathing.extra.insert(QStringLiteral("Revenue_Code"), QStringLiteral("0412"));
    claim.charges = {revenueLine("T1015", 3, "72"), revenueLine("99213", 3, "72"), breathing};
    w_.writeClaim(c, claim);
    w_.writeRow(QStringLiteral("MWUBF"), ubRow(c, "711", ""));
    addPatient(patient(MedicaidParent, "SALAZAR", "ROSA", "MARIA", "F", QDate(1988, 6, 1), "345660921"));
    addPatient(patient(MedicaidClinic, "SALAZAR", "MATEO", "", "M", QDate(2009, 3, 12), ""));
}

// A skilled nursing stay billed with its assessment (HIPPS) rate code, therapy by the minute, and a
// visit by another attending provider.
void Writer::skilledNursing()
{
    CaseData c = newCase(SkilledNursing, self(SkilledNursing, "MCR01", QStringLiteral("358201776A")));
    c.facility = SecondHospital;
    w_.writeCase(c);
    ClaimData claim = newClaim(30, {"715.90", "V70.0"});
    claim.receiver = InstitutionalReceiverCode;
    claim.provider = OrthopedicSurgeon;
    claim.facility = SecondHospital;
    ChargeData rate = revenueLine("RUA", 1, "31", 14);
    // Replaces the HC that revenueLine stored, as this line carries a rate code and not a
    // procedure code.
    rate.extra.insert(QStringLiteral("Code_ID_Qualifier"), QStringLiteral("ZZ"));
    // Fourteen units are fourteen inclusive days, so the range ends 13 days after the first:
    // 2011-10-01 to 2011-10-14 for a today of 2011-10-31.
    rate.extra.insert(QStringLiteral("Date To"), claim.serviceDate.addDays(13));
    rate.modifiers = {QStringLiteral("01")};
    // Below version 27 the rate is carried only by the procedure RUA and its modifier 01.
    if (version_ >= 27)
        rate.extra.insert(QStringLiteral("UB_HCPCS_Rate_Code"), QStringLiteral("RVB11"));
    ChargeData therapy = line("97110", 1, "31");
    therapy.extra.insert(QStringLiteral("Revenue_Code"), QStringLiteral("0420"));
    therapy.extra.insert(QStringLiteral("Type Of Service"), QStringLiteral("7"));
    // The 45 minutes go in a column of their own and do not change the line's single unit.
    therapy.extra.insert(QStringLiteral("Minutes"), 45);
    // The attending provider is set on this line alone, so it differs from the claim's surgeon,
    // and the fixed 0510 replaces the revenue code from the reference data.
    ChargeData visit = revenueLine("99231", 1, "31");
    visit.extra.insert(QStringLiteral("Attending Provider"), Internist);
    visit.extra.insert(QStringLiteral("Revenue_Code"), QStringLiteral("0510"));
    claim.charges = {rate, therapy, visit};
    w_.writeClaim(c, claim);
    QVariantMap ub = ubRow(c, "211", "211");
    ub.insert(QStringLiteral("Admission_Date"), claim.serviceDate);
    ub.insert(QStringLiteral("Admission_Type"), QStringLiteral("3"));
    ub.insert(QStringLiteral("Admission_Source"), QStringLiteral("1"));
    ub.insert(QStringLiteral("Discharge_Status"), QStringLiteral("30"));
    w_.writeRow(QStringLiteral("MWUBF"), ub);
    addPatient(patient(SkilledNursing, "LINDQVIST", "HAROLD", "EINAR", "M", QDate(1932, 8, 30), "358201776"));
}

// An emergency visit of a child reported for THCIC data collection: race flags, the ethnicity in an
// "@UPI" note, and a group number "NONE" that a commercial payer still receives.
void Writer::thcic()
{
    CaseData c = newCase(Thcic, Policy{QStringLiteral("BCB01"), ThcicParent, QStringLiteral("Child"),
                                       QStringLiteral("BCB990417736"), QStringLiteral("NONE")});
    c.facility = Hospital;
    c.extra.insert(QStringLiteral("EMC Notes"), QStringLiteral("@UPI 2"));
    w_.writeCase(c);
    ClaimData claim = newClaim(3, {"382.9"});
    claim.receiver = InstitutionalReceiverCode;
    claim.provider = Pediatrician;
    claim.facility = Hospital;
    claim.charges = {revenueLine("99283", 1, "23")};
    w_.writeClaim(c, claim);
    QVariantMap ub = ubRow(c, "131", "131");
    ub.insert(QStringLiteral("Admission_Date"), claim.serviceDate);
    ub.insert(QStringLiteral("Admission_Hour"), QStringLiteral("21"));
    ub.insert(QStringLiteral("Discharge_Hour"), QStringLiteral("23"));
    ub.insert(QStringLiteral("Admission_Type"), QStringLiteral("1"));
    ub.insert(QStringLiteral("Admission_Source"), QStringLiteral("7"));
    ub.insert(QStringLiteral("Discharge_Status"), QStringLiteral("01"));
    w_.writeRow(QStringLiteral("MWUBF"), ub);
    // The race flag is set on the local row before addPatient, which passes it straight to the
    // writer; a later change would not be stored.
    PatientData parent = patient(ThcicParent, "OYELARAN", "FOLAKE", "", "F", QDate(1979, 10, 5), "352871104");
    parent.raceFlag = 3;
    addPatient(parent);
    PatientData child = patient(Thcic, "OYELARAN", "TUNDE", "", "M", QDate(2004, 1, 20), "");
    child.raceFlag = 3;
    addPatient(child);
}

// An outpatient claim that Medicare paid, ready for the spouse's plan.
void Writer::institutionalSecondary()
{
    CaseData c = newCase(InstitutionalSecondary, self(InstitutionalSecondary, "MCR01", QStringLiteral("342118890A")));
    // The secondary policy names the spouse's chart as insured, so two patient rows are needed:
    // the patient, insured with Medicare, and the spouse as holder of the second plan.
    c.secondary = Policy{QStringLiteral("BCB01"), InstitutionalSpouse, QStringLiteral("Spouse"),
                         QStringLiteral("BCB771203344"), QStringLiteral("661203")};
    c.facility = Hospital;
    c.extra.insert(QStringLiteral("PC Claim Number 1"), QStringLiteral("MCR11-90331"));
    w_.writeCase(c);
    ClaimData claim = newClaim(70, {"715.90", "719.46"});
    claim.receiver = InstitutionalReceiverCode;
    claim.provider = OrthopedicSurgeon;
    claim.facility = Hospital;
    ChargeData xray = line("73560", 1, "22");
    xray.extra.insert(QStringLiteral("Revenue_Code"), QStringLiteral("0320"));
    ChargeData injection = line("20610", 1, "22");
    injection.extra.insert(QStringLiteral("Revenue_Code"), QStringLiteral("0360"));
    claim.charges = {revenueLine("99283", 1, "22"), xray, injection};
    // The dates form a chain that has to end by today: service 70 days before 2011-10-31 is
    // 2011-08-22, creation 08-23, billing 08-24 and adjudication 21 days later, 2011-09-14. An
    // offset below 23 instead of 70 would put the adjudication after today.
    claim.stage = ClaimStage::ReadySecondary;
    claim.billed = claim.created.addDays(1);
    claim.adjudicated = claim.billed.addDays(21);
    claim.deductible = Money::fromCents(10000);
    w_.writeClaim(c, claim);
    w_.writeRow(QStringLiteral("MWUBF"), ubRow(c, "131", "131"));
    addPatient(patient(InstitutionalSecondary, "MORETTI", "CARLA", "", "F", QDate(1949, 12, 3), "342118890"));
    addPatient(patient(InstitutionalSpouse, "MORETTI", "PAOLO", "", "M", QDate(1947, 5, 22), "342119902"));
}

// INSTIT01 is not written here; writeNamedCases calls institutional separately. Each case draws
// its numbers from the shared ClaimWriter as it runs, so the order of calls decides which numbers
// a case gets.
void Writer::institutionalCases()
{
    inpatient();
    medicaidClinic();
    skilledNursing();
    thcic();
    institutionalSecondary();
}

}  // namespace demo
