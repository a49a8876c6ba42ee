/*
 * Writes the claim-level segments of an institutional claim from the claim row, its UB row and the
 * values held in the ClaimPass. write() builds CLM first and keeps its totals and place of service
 * in the pass, then calls the private writers one after another; the order of those calls is the
 * order of the segments in the output. UB columns are read through ub() and ubDate(), which give
 * empty values when the claim has no UB row. Bad data is added to p.state as an error, and writing
 * goes on with the next segment. The policy and group numbers, charges and facility code must
 * already be in the pass.
 */
#include "claims/loops/InstitutionalClaimLoop.h"
#include "claims/loops/ClaimProviderParts.h"
#include "claims/loops/ClaimRowStore.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ClaimNotes.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/ClaimSegment.h"
#include "claims/loops/InstitutionalSubscriberLoops.h"
#include "claims/loops/OtherPayerLoops.h"
#include "claims/loops/ProviderLoops.h"
#include "claims/loops/RowText.h"
#include "core/data/TdmQuery.h"

using namespace ansisegments;

namespace {

// Codes stand between semicolons so that listed() matches whole entries only; a new code needs a
// semicolon on both sides.
const QString kReportTypes = QStringLiteral(";77;AS;B2;B3;B4;CT;DA;DG;DS;EB;MT;NN;OB;OZ;PN;PO;PZ;RB;RR;RT;");
const QString kTransmissions = QStringLiteral(";AA;BM;EL;EM;FX;");
const QString kTransmissionsNeedingControl = QStringLiteral(";BM;EL;EM;FX;");
const QString kStatementRangePayers = QStringLiteral(";00400;MNCRA;57604;60054;38692;04001;00450;04901;");
// Each code is followed by a space here, and writeNote() adds that space before it looks one up,
// so both have to change together.
const QString kClaimNoteCodes =
    QStringLiteral(";ALG ;DCP ;DGN ;DME ;MED ;NTR ;ODT ;RHB ;RLH ;RNH ;SET ;SFM ;SPT ;UPI ;ADD ;");
const QString kDayCodes = QStringLiteral(";CA;CD;LA;NA;");

// With the separators around it, "AA" is looked up as ";AA;". An empty value becomes ";;", which
// none of the lists contains, so it counts as not listed.
bool listed(const QString &value, const QString &list)
{
    return list.contains(QLatin1Char(';') + value + QLatin1Char(';'));
}

// The UB columns read in groups: each name written out once, so no name is put together per claim.
const char *const kMoreDiagnoses[] = {"Diagnosis_CodeH", "Diagnosis_CodeI", "Diagnosis_CodeJ", "Diagnosis_CodeK",
                                      "Diagnosis_CodeL"};
// Columns M to Q go into a segment of their own, because H to L already take the last of the
// twelve places in the one before.
const char *const kFurtherDiagnoses[] = {"Diagnosis_CodeM", "Diagnosis_CodeN", "Diagnosis_CodeO", "Diagnosis_CodeP",
                                         "Diagnosis_CodeQ"};
// One UB code column and the column that goes with it; the order of the rows in a table is the
// order in which their codes are sent.
struct CodeColumns {
    const char *code;
    const char *other;   // the code's date, amount or value
    // Set only for the Box 81 groups. It stays null in the other tables, so it must not be used as
    // a column name for them.
    const char *qualifier = nullptr;
};
// The tables match the arrays in writeUbCodes(): 5 procedures, 8 occurrences, 12 values and 11
// conditions. The loops there run to the size of the array, so a shorter table would be read past
// its end.
const CodeColumns kProcedures[] = {{"Other_Procedure_Box74A", "Other_Procedure_Box74a_DATE"},
                                   {"Other_Procedure_Box74B", "Other_Procedure_Box74b_DATE"},
                                   {"Other_Procedure_Box74C", "Other_Procedure_Box74c_DATE"},
                                   {"Other_Procedure_Box74D", "Other_Procedure_Box74d_DATE"},
                                   {"Other_Procedure_Box74E", "Other_Procedure_Box74e_DATE"}};
// Row a of all four boxes comes before row b. The first entry also decides whether the occurrence
// segment is written at all.
const CodeColumns kOccurrences[] = {
    {"Occurrence_Code31A", "Occurrence_Code31a_Date"}, {"Occurrence_Code32a", "Occurrence_Code32a_Date"},
    {"Occurrence_Code33a", "Occurrence_Code33a_Date"}, {"Occurrence_Code34a", "Occurrence_Code34a_Date"},
    {"Occurrence_Code31b", "Occurrence_Code31b_Date"}, {"Occurrence_Code32b", "Occurrence_Code32b_Date"},
    {"Occurrence_Code33b", "Occurrence_Code33b_Date"}, {"Occurrence_Code34b", "Occurrence_Code34b_Date"}};
// Read across the boxes, 39a, 40a, 41a and then 39b; as with the occurrences, the first entry
// decides for the whole segment.
const CodeColumns kValues[] = {
    {"Value_Code39a", "Value_Code39a_Amount"}, {"Value_Code40a", "Value_Code40a_Amount"},
    {"Value_Code41a", "Value_Code41a_Amount"}, {"Value_Code39b", "Value_Code39b_Amount"},
    {"Value_Code40b", "Value_Code40b_Amount"}, {"Value_Code41b", "Value_Code41b_Amount"},
    {"Value_Code39c", "Value_Code39c_Amount"}, {"Value_Code40c", "Value_Code40c_Amount"},
    {"Value_Code41c", "Value_Code41c_Amount"}, {"Value_Code39d", "Value_Code39d_Amount"},
    {"Value_Code40d", "Value_Code40d_Amount"}, {"Value_Code41d", "Value_Code41d_Amount"}};
const char *const kConditions[] = {"Condition_Code18", "Condition_Code19", "Condition_Code20", "Condition_Code21",
                                   "Condition_Code22", "Condition_Code23", "Condition_Code24", "Condition_Code25",
                                   "Condition_Code26", "Condition_Code27", "Condition_Code28"};
const CodeColumns kDays[] = {
    {"Code_to_Code_Box81a", "Code_to_Code_Box81a_Value", "Code_to_Code_Box81a_Qualifier"},
    {"Code_to_Code_Box81b", "Code_to_Code_Box81b_Value", "Code_to_Code_Box81b_Qualifier"},
    {"Code_to_Code_Box81c", "Code_to_Code_Box81c_Value", "Code_to_Code_Box81c_Qualifier"},
    {"Code_to_Code_Box81d", "Code_to_Code_Box81d_Value", "Code_to_Code_Box81d_Qualifier"}};

// A column of the claim's UB row; empty (or null) when the claim has none.
QString ub(const ClaimPass &p, const char *column)
{
    return p.ub ? col(*p.ub, column) : QString();
}
QDate ubDate(const ClaimPass &p, const char *column)
{
    return p.ub ? claimDate(*p.ub, column) : QDate();
}

// Pads with zeros on the left: 42 gives "000000042". The width is a minimum, so a number of more
// than nine digits keeps them all.
QString nineDigits(int number)
{
    return QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0'));
}

}  // namespace

QString InstitutionalClaimLoop::twoDigitHour(const QString &hour)
{
    bool number = false;
    const int value = hour.toInt(&number);
    // The conversion is tested first because an empty text fails it, which keeps at(0) from being
    // reached without a character. The digit test turns down signed text such as "+8", which
    // converts to 8 and is only two characters long.
    if (!number || hour.size() > 2 || value < 0 || value > 23 || !hour.at(0).isDigit())
        return {};
    return hour.size() == 1 ? QLatin1Char('0') + hour : hour;
}

namespace {

void reportHour(ClaimPass &p, const char *field, const QString &hour)
{
    p.state.addError(QStringLiteral("%1: the %2 \"%3\" is not an hour from 0 to 23; correct it in the claim's "
                                    "UB-04 information.")
                         .arg(p.claimLabel(), QLatin1String(field), hour));
}

}  // namespace

void InstitutionalClaimLoop::write(ClaimPass &p)
{
    ClaimSegment::Input input;
    input.PolicyNumber = p.policyNumber;
    input.GroupNumber = p.groupNumber;
    input.BatchValue = nineDigits(p.state.fileNumber);
    input.ProviderSignature = p.state.signatureOnFile ? QStringLiteral("Y") : QStringLiteral("N");
    // This and charges are pointers into the pass, so p.ub and p.charges must stay in place until
    // BuildCLM() returns.
    input.typeOfBill = p.ub ? &*p.ub : nullptr;
    input.charges = &p.charges;
    const ClaimSegment::Output clm = segment_.BuildCLM(p.state, p.rows, p.claim, input);
    // The service lines need this total later: on a bundle-code claim it becomes the charge of the
    // first line.
    p.totalAmount = clm.totalAmount;
    p.totalAllowed = clm.totalAllowed;
    p.placeOfService = clm.placeOfService;
    p.state.write(clm.segment);

    writeDates(p);
    const QString admissionType = ub(p, "Admission_Type");
    const QString admissionSource = ub(p, "Admission_Source");
    const QString dischargeStatus = ub(p, "Discharge_Status");
    // One filled value is enough for CL1; the others then go in empty.
    if (!admissionType.isEmpty() || !admissionSource.isEmpty() || !dischargeStatus.isEmpty())
        p.state.write(MakeCL1(admissionType, admissionSource, dischargeStatus));
    writeAttachment(p);
    writeReferences(p);
    writeNote(p);
    writeDiagnoses(p);
    writeUbCodes(p);
    writeDays(p);
    writeProviders(p);
    writeOtherPayer(p);
}

void InstitutionalClaimLoop::writeDates(ClaimPass &p)
{
    const QString discharge = ub(p, "Discharge_Hour");
    if (!discharge.isEmpty()) {
        // "8" is sent as "0800". A value that is not an hour is reported and its DTP left out,
        // while the dates below are still handled.
        const QString hour = twoDigitHour(discharge);
        if (hour.isEmpty())
            reportHour(p, "Discharge Hour", discharge);
        else
            p.state.write(MakeDTPTM("096", hour + QStringLiteral("00")));
    }

    const std::optional<Row> statement = p.store.statementDates(p.claim.integer(QStringLiteral("Claim Number")));
    const QDate from = statement ? claimDate(*statement, "FromDate") : QDate();
    // from is also null when there is no statement row, so past this test statement holds a value
    // and may be dereferenced.
    if (from.isNull()) {
        p.state.addError(p.claimLabel() + QStringLiteral(" has no charge with a service date to give its statement period."));
    } else {
        const QDate stored = claimDate(*statement, "ToDate");
        // Without an end date the period is a single day, from and to alike.
        const QDate to = stored.isNull() ? from : stored;
        const bool range = listed(institutionalsubscriber::payerKey(p), kStatementRangePayers);
        p.state.write(MakeDTP("434", D8Date(from), D8Date(to), range));
    }

    const QDate admitted = ubDate(p, "Admission_Date");
    if (!admitted.isNull()) {
        const QString stored = ub(p, "Admission_Hour");
        // No stored hour counts as midnight, but a stored value that is not an hour is reported
        // and the segment left out. An admission on 5 March 2006 at hour 7 is sent as
        // 200603050700.
        const QString hour = stored.isEmpty() ? QStringLiteral("00") : twoDigitHour(stored);
        if (hour.isEmpty())
            reportHour(p, "Admission Hour", stored);
        else
            p.state.write(MakeDTPDT("435", QString::fromStdString(D8Date(admitted)) + hour + QStringLiteral("00")));
    }
}

void InstitutionalClaimLoop::writeAttachment(ClaimPass &p)
{
    const QString type = col(p.claim, "Report Type Code");
    const QString transmission = col(p.claim, "Report Transmission Code");
    // Both codes must be listed; otherwise no PWK is written and nothing is reported.
    if (!listed(type, kReportTypes) || !listed(transmission, kTransmissions))
        return;
    const QString control = col(p.claim, "Attachment Control Number");
    // Of the listed transmissions only AA may go without a control number. For the others a
    // missing one is reported, and the PWK is still written with that value empty.
    if (listed(transmission, kTransmissionsNeedingControl) && control.isEmpty())
        p.state.addError(QStringLiteral("Claim ") + p.claimNumber()
                         + QStringLiteral(" requires an Attachment Control Number in the Diagnosis Tab or the Case."));
    p.state.write(MakePWK(type, transmission, control));
}

void InstitutionalClaimLoop::writeReferences(ClaimPass &p)
{
    const Row &c = p.claim;
    // An empty value gives no REF, so the calls below need no test of their own.
    const auto ref = [&p](const char *qualifier, const QString &value) {
        if (!value.isEmpty())
            p.state.write(MakeREF(qualifier, value));
    };
    ref("4N", col(c, "Service Authorization Exception Code"));
    ref("G1", col(c, "Prior Authorization No"));
    ref("D9", p.claimNumber());
    // A frequency type of 7, for example, brings the F8 reference if its number is filled in; a
    // type of 1 does not.
    if (occursIn(col(c, "Frequency_Type"), QStringLiteral("678")))
        ref("F8", col(c, "PCClaimNumber"));
    ref("EA", p.claimNumber());
}

void InstitutionalClaimLoop::writeNote(ClaimPass &p)
{
    const QString notes = col(p.claim, "EMC Notes");
    // From data version 28 the note has separate columns for its code and its text. Before that it
    // is made from EMC Notes, and only when that text contains an @.
    if (p.dataVersion() >= 28) {
        const QString code = col(p.claim, "Note Reference Code");
        const QString note = col(p.claim, "Claim Note");
        // "UPI" is looked up as ";UPI ". An unlisted code or an empty text leaves NTE out without
        // a message.
        if (kClaimNoteCodes.contains(QLatin1Char(';') + code + QLatin1Char(' ')) && !note.isEmpty())
            p.state.write(MakeNTE(code, note));
    } else if (notes.contains(QLatin1Char('@'))) {
        p.state.write(claimnotes::GetNTEi(notes));
    }
    if (p.state.options.thcic && !notes.contains(QLatin1String("@UPI ")))
        p.state.addError(QStringLiteral("The claim ") + p.claimNumber()
                         + QStringLiteral(" does not have the UPI ethnicity code."));
}

void InstitutionalClaimLoop::writeDiagnoses(ClaimPass &p)
{
    // This call has to come before the reads of p.diagnoses below, where slot 0 is sent as the
    // principal diagnosis.
    diagnosisslots::lookUpDiagnoses(p, diagnoses_);
    const auto &slot = p.diagnoses;
    std::array<QualifiedCode, 12> principal;
    principal[0] = {"BK", slot[0]};
    principal[1] = {"BJ", ub(p, "Admitting_dx")};
    principal[2] = {"BN", ub(p, "ECI_dx72a")};
    p.state.write(MakeHI(principal));

    if (!slot[1].isEmpty()) {
        std::array<QualifiedCode, 12> other;
        // Slots 1 to 7 take places 0 to 6 and columns H to L take places 7 to 11, which fills all
        // twelve. Slot 1 alone decides whether this segment is written.
        for (std::size_t n = 0; n < 7; ++n)
            other[n] = {"BF", slot[n + 1]};
        for (std::size_t n = 0; n < 5; ++n)
            other[n + 7] = {"BF", ub(p, kMoreDiagnoses[n])};
        p.state.write(MakeHI(other));
    }
    if (!ub(p, "Diagnosis_CodeM").isEmpty()) {
        // Only the first five places are filled; the other seven keep their default value.
        std::array<QualifiedCode, 12> further;
        for (std::size_t n = 0; n < 5; ++n)
            further[n] = {"BF", ub(p, kFurtherDiagnoses[n])};
        p.state.write(MakeHI(further));
    }
}

void InstitutionalClaimLoop::writeUbCodes(ClaimPass &p)
{
    std::array<CodeDate, 5> procedures;
    // Unlike the groups below, the procedures have no test in front: MakeHIBO() gets the array
    // even when all five codes are empty.
    for (std::size_t n = 0; n < procedures.size(); ++n)
        procedures[n] = {ub(p, kProcedures[n].code), ubDate(p, kProcedures[n].other)};
    p.state.write(MakeHIBO(procedures));
    // Box 35a decides for both spans; 36a goes along whether it is filled or not.
    if (!ub(p, "Occurrence_Code35a").isEmpty())
        p.state.write(MakeHIBI(ub(p, "Occurrence_Code35a"), ub(p, "Occurrence_Code36a"),
                               ubDate(p, "Occurrence_Code35a_FromDate"), ubDate(p, "Occurrence_Code35a_ToDate"),
                               ubDate(p, "Occurrence_Code36a_FromDate"), ubDate(p, "Occurrence_Code36a_ToDate")));
    if (!ub(p, kOccurrences[0].code).isEmpty()) {
        std::array<CodeDate, 8> occurrences;
        for (std::size_t n = 0; n < occurrences.size(); ++n)
            occurrences[n] = {ub(p, kOccurrences[n].code), ubDate(p, kOccurrences[n].other)};
        p.state.write(MakeHIBH(occurrences));
    }
    if (!ub(p, kValues[0].code).isEmpty()) {
        std::array<CodeAmount, 12> values;
        for (std::size_t n = 0; n < values.size(); ++n)
            values[n] = {ub(p, kValues[n].code), ub(p, kValues[n].other)};
        p.state.write(MakeHIBE(values));
    }
    if (!ub(p, kConditions[0]).isEmpty()) {
        std::array<Value, 11> conditions;
        for (std::size_t n = 0; n < conditions.size(); ++n)
            conditions[n] = ub(p, kConditions[n]);
        p.state.write(MakeHIBG(conditions));
    }
}

void InstitutionalClaimLoop::writeDays(ClaimPass &p)
{
    for (const CodeColumns &group : kDays) {
        const QString code = ub(p, group.code);
        const QString value = ub(p, group.other);
        // Each group can give a QTY of its own: qualifier A4 with code CA and value 5 sends 5
        // under CA. A group with another qualifier or code, or without a value, is passed over
        // without a message.
        if (ub(p, group.qualifier) == QLatin1String("A4") && listed(code, kDayCodes) && !value.isEmpty())
            p.state.write(MakeQTY(code, value, "DA"));
    }
}

void InstitutionalClaimLoop::writeProviders(ClaimPass &p)
{
    // The 2310A, 2310B and facility loops change form at version 27, the other provider already at
    // 26. A version 26 build therefore sends the newer other-provider loop among the older forms
    // of the rest.
    const bool older = p.dataVersion() < 27;
    if (older)
        p.providers.Build2310Ai_a(p.state, p.rows, p.claim, p.state.ProviderPIN, p.state.PINQualifier);
    else
        p.providers.Build2310Ai_b(p.state, p.rows, p.claim, p.state.ProviderPIN, p.state.PINQualifier);
    if (older)
        p.providers.Build2310Bi_a(p.state, p.rows, p.claim);
    else
        p.providers.Build2310Bi_b(p.state, p.rows, p.claim);
    if (claimprovider::hasOtherProvider(p.claim)) {
        if (p.dataVersion() < 26)
            p.providers.Build2310Ci_a(p.state, p.rows, p.claim);
        else
            p.providers.Build2310Ci_b(p.state, p.rows, p.claim);
    }
    // prepareClaim() took this code from the claim or from the case, depending on the options;
    // when it is empty there is no facility loop.
    if (!p.FacilityCode.isEmpty()) {
        if (older)
            p.providers.Build2310D_a(p.state, p.rows, p.claim, p.FacilityCode);
        else
            p.providers.Build2310D_b(p.state, p.rows, p.claim, p.FacilityCode);
    }
}

void InstitutionalClaimLoop::writeOtherPayer(ClaimPass &p)
{
    const Row &c = p.claim;
    const bool crossover = c.flag(QStringLiteral("Policy #2 Crossover Claim"));
    // Only a primary run makes this update, and only for a crossover claim that names both a
    // second carrier and a second insured.
    if (!p.secondary() && crossover && !col(c, "Insurance Carrier 2").isEmpty() && !col(c, "Insured #2").isEmpty())
        p.dm.verify.updtMedigap(c.integer(QStringLiteral("Claim Number")));
    // A secondary run takes its own form of loop 2320 whatever the crossover flag says; a primary
    // run writes the loop only for a crossover claim.
    if (p.secondary())
        otherpayerloops::Build2320_2i(p);
    else if (crossover)
        otherpayerloops::Build2320_1(p);
}
