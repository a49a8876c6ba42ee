#include "claims/loops/ServiceLines.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/loops/ClaimNotes.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/ProfessionalClaimLoop.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/DiagnosisSlots.h"
#include "claims/loops/ProviderLoops.h"
#include "x12/TextFilters.h"
#include "platform/Clock.h"

using namespace ansisegments;

namespace servicelines {

namespace {

const QString kQuantityQualifiers = QStringLiteral(";BF;EC;EM;HM;HO;HP;");
const QString kLineNoteCodes = QStringLiteral(";ADD ;DCP ;PMT ;TPO ;");
const QString kNoteDocumentationTypes = QStringLiteral("123456");

QString lineMessageHead(const ClaimPass &p)
{
    return QStringLiteral("Claim ") + p.chartNumber() + QLatin1Char('-') + p.claimNumber();
}

bool notesDocumented(const Row &line)
{
    return occursIn(col(line, "Documentation Type"), kNoteDocumentationTypes);
}

}  // namespace

void checkModifiers(ClaimPass &p, const std::array<QString, 4> &modifiers)
{
    for (std::size_t n = 0; n < modifiers.size(); ++n) {
        if (x12::AlphaNumOnly(modifiers[n]).size() == 1) {
            p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a modifier %1 that is too short.").arg(n + 1));
            return;
        }
    }
}

bool leaveOutNegativeCharges(ClaimPass &p)
{
    for (const Row &line : p.charges) {
        const platform::Money amount = line.money(QStringLiteral("Amount"));
        if (!amount.isNegative())
            continue;
        p.state.leaveOut(p.rows.receiver.text(QStringLiteral("Code")), p.claim.integer(QStringLiteral("Claim Number")),
                         p.chartNumber(),
                         QStringLiteral("its charge for %1 of %2 is %3, and a claim line cannot carry a negative charge")
                             .arg(col(line, "Procedure Code"),
                                  line.date(QStringLiteral("Date From")).toString(QStringLiteral("MM/dd/yyyy")),
                                  amount.format()));
        return true;
    }
    return false;
}

bool leaveOutTooManyLines(ClaimPass &p, const char *kind, std::size_t maxLines)
{
    if (p.charges.size() <= maxLines)
        return false;
    p.state.leaveOut(p.rows.receiver.text(QStringLiteral("Code")), p.claim.integer(QStringLiteral("Claim Number")),
                     p.chartNumber(),
                     QStringLiteral("it has %1 charges, more than the %2 service lines one %3 claim may carry: split "
                                    "it into claims of at most %2 charges in the practice program")
                         .arg(p.charges.size())
                         .arg(maxLines)
                         .arg(QLatin1String(kind)));
    return true;
}

namespace {

void writeSV1(ClaimPass &p, const Row &line, const QString &pointers)
{
    const bool minutes = col(line, "Type Of Service") == QLatin1String("7");
    const ChargeProcedure procedure = chargeProcedure(p, line, col(p.payer(), "Procedure Code Set"));
    const QString code = procedure.code.left(5);
    if (code.isEmpty() && !reportUnlistedProcedure(p, procedure))
        p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a charge without a procedure code."));
    checkModifiers(p, {col(line, "Modifier 1"), col(line, "Modifier 2"), col(line, "Modifier 3"), col(line, "Modifier 4")});
    const QString place = col(line, "Place of Service");
    SV1Values v;
    v.procedureQualifier = "HC";
    v.procedureCode = code;
    v.modifiers = {col(line, "Modifier 1"), col(line, "Modifier 2"), col(line, "Modifier 3"), col(line, "Modifier 4")};
    v.lineCharge = line.money(QStringLiteral("Amount"));
    v.unitOfMeasure = minutes ? "MJ" : "UN";
    v.quantity = line.value(minutes ? QStringLiteral("Minutes") : QStringLiteral("Units")).toDouble();
    v.placeOfService = place == p.placeOfService ? QString() : place;
    v.diagnosisPointers = pointers;
    v.emergencyIndicator = p.claim.flag(QStringLiteral("Emergency")) ? "Y" : "N";
    v.epsdtIndicator = p.claim.flag(QStringLiteral("EPSDT")) ? "Y" : "";
    v.familyPlanningIndicator = p.claim.flag(QStringLiteral("Family Planning")) ? "Y" : "";
    p.state.write(MakeSV1(v));
}

void writeServiceDate(ClaimPass &p, const Row &line)
{
    const QDate from = claimDate(line, "Date From");
    if (from.isNull()) {
        p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a charge without a date of service."));
        return;
    }
    const QDate to = claimDate(line, "Date To");
    p.state.write(MakeDTP("472", D8Date(from), to.isNull() ? D8Date(from) : D8Date(to)));
    if (p.state.clock && from > p.state.today())
        p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a date of service beyond the current system date."));
}

void writeQuantity(ClaimPass &p, const Row &line)
{
    const QString qualifier = col(line, "Quantity_Qualifier");
    if (col(line, "Type of Service") != QLatin1String("7") || p.dataVersion() < 28
        || !kQuantityQualifiers.contains(QLatin1Char(';') + qualifier + QLatin1Char(';')))
        return;
    bool whole = false;
    const double quantity = line.value(QStringLiteral("Quantity")).toDouble(&whole);
    const bool integral = whole && quantity == double(qint64(quantity));
    p.state.write(MakeQTY(qualifier, integral ? QString::number(qint64(quantity)) : QStringLiteral("0"), ""));
}

void writeMeasurements(ClaimPass &p, const Row &line, int entry)
{
    if (p.dataVersion() >= 28) {
        for (const Row &note : p.store.chargeNotes(entry, QStringLiteral("MEA"))) {
            if (!col(note, "Test Results").isEmpty())
                p.state.write(MakeMEA(col(note, "Measurement Reference ID Code"), col(note, "Measurement Qualifier"),
                                      col(note, "Test Results")));
        }
        return;
    }
    const QString documentation = col(line, "Documentation");
    if (notesDocumented(line) && documentation.contains(QLatin1String("MEA:")))
        claimnotes::WriteMEA(p.state, documentation, p.claimNumber());
}

void writeContract(ClaimPass &p, const Row &line, int entry)
{
    if (!p.secondary())
        return;
    if (p.dataVersion() >= 28) {
        const std::vector<Row> notes = p.store.chargeNotes(entry, QStringLiteral("CN1"));
        if (notes.empty())
            return;
        const Row &n = notes.front();
        p.state.write(MakeCN1(col(n, "Contract Type Code"),
                              FormatAmount(n.money(QStringLiteral("Contract Amount")), true, false),
                              ProfessionalClaimLoop::generalNumber(n.value(QStringLiteral("Contract Percent")).toDouble()),
                              col(n, "Contract Code"),
                              ProfessionalClaimLoop::generalNumber(n.value(QStringLiteral("Terms Discount Percent")).toDouble()),
                              col(n, "Contract Version Identifier")));
        return;
    }
    const QString documentation = col(line, "Documentation");
    if (notesDocumented(line) && documentation.contains(QLatin1String("CN1:")))
        p.state.write(claimnotes::GetCN1(documentation));
}

void writeNotes(ClaimPass &p, const Row &line, int entry)
{
    if (p.dataVersion() >= 28) {
        for (const Row &note : p.store.chargeNotes(entry, QStringLiteral("NTE"))) {
            const QString code = col(note, "Note Reference Code");
            if (!code.isEmpty() && kLineNoteCodes.contains(QLatin1Char(';') + code + QLatin1Char(' ')))
                p.state.write(MakeNTE(code, col(note, "Text")));
        }
        return;
    }
    const QString documentation = col(line, "Documentation");
    if (notesDocumented(line) && documentation.contains(QLatin1Char('@')))
        p.state.write(claimnotes::GetNTE(documentation, QStringLiteral("2400"), p.state.options.thcic));
}

void writeLineProviders(ClaimPass &p, const Row &line)
{
    const bool older = p.dataVersion() < 27;
    const QString code = col(line, "Attending Provider");
    if (code != col(p.provider(), "Code")) {
        const bool loop2420A = older && p.state.GroupBilling && !p.state.options.ignoreProvider;
        if (p.providers.lineProviderKnown(p.state, p.claim, code, loop2420A) && loop2420A)
            p.providers.Build2420A_a(p.state, p.rows, p.claim, line);
    }
    const bool ordering = older ? p.state.options.orderingProvider : p.state.sendOrderingProvider;
    if (ordering && !col(p.claim, "Referring Provider").isEmpty()) {
        if (older)
            p.providers.Build2420E_a(p.state, p.rows, p.claim);
        else
            p.providers.Build2420E_b(p.state, p.rows, p.claim);
    }
}

void writeLine(ClaimPass &p, const Row &line, int lineNumber)
{
    const int entry = line.integer(QStringLiteral("Entry Number"));
    p.state.write(MakeLX(lineNumber));
    const QString pointers = diagnosisPointers(p, line);
    if (pointers.isEmpty())
        p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has no diagnosis pointers."));
    // A pointer names a position of the claim's HI segment, which must carry a code there.
    QString kept;
    for (const QChar digit : pointers) {
        if (p.diagnoses[std::size_t(digit.digitValue() - 1)].isEmpty())
            p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a charge that points to diagnosis %1, which the "
                                                                 "claim does not send.")
                                                      .arg(digit));
        else
            kept += digit;
    }
    writeSV1(p, line, kept);
    writeServiceDate(p, line);
    writeQuantity(p, line);
    writeMeasurements(p, line, entry);
    writeContract(p, line, entry);
    p.state.write(MakeREF("6R", QString::number(entry)));
    if (p.secondary()) {
        if (line.isNull(QStringLiteral("Allowed Amount")))
            p.state.addError(QStringLiteral("The Claim (") + p.claimNumber()
                             + QStringLiteral(") has a charge that is missing the Allowed Amount."));
        else
            p.state.write(MakeAMT("AAE", line.money(QStringLiteral("Allowed Amount"))));
    }
    writeNotes(p, line, entry);
    writeDrug(p, line, false);
    writeLineProviders(p, line);
    if (p.secondary())
        lineadjudication::writeLineAdjudication(p, line);
}

}  // namespace

ChargeProcedure chargeProcedure(ClaimPass &p, const Row &line, const QString &codeSet)
{
    const char *column = codeSet == QLatin1String("2") ? "Code 2" : codeSet == QLatin1String("3") ? "Code 3" : "Code 1";
    ChargeProcedure out;
    if (!col(line, "Code 1").isEmpty()) {
        out.code = col(line, column);
        out.revenueCode = col(line, "Revenue Code");
        out.revenueCodeOnly = col(line, "Code 1") == out.revenueCode;
        return out;
    }
    const QString typed = line.value(QStringLiteral("Procedure Code")).toString();
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        out.revenueCodeOnly = true;
        return out;
    }
    const std::optional<Row> listed = trimmed == typed ? std::nullopt : p.store.procedure(trimmed);
    if (!listed) {
        out.unlisted = typed;
        return out;
    }
    out.code = col(*listed, column);
    out.revenueCode = col(*listed, "Revenue Code");
    out.revenueCodeOnly = col(*listed, "Code 1") == out.revenueCode;
    return out;
}

bool reportUnlistedProcedure(ClaimPass &p, const ChargeProcedure &procedure)
{
    if (procedure.unlisted.isEmpty())
        return false;
    p.state.addErrorOnce(QStringLiteral("%1: the procedure code \"%2\" of a charge is not in the practice's list of "
                                        "procedure codes, so its service line cannot be written.")
                             .arg(p.claimLabel(), procedure.unlisted));
    return true;
}

void writeDrug(ClaimPass &p, const Row &line, bool institutional)
{
    const QString ndc = col(line, "NDCCode");
    const QString unit = col(line, "NDCUnitMeasurement");
    const QString nationalDrugCode = col(line, "National_Drug_Code");
    if (p.dataVersion() >= 25 && (!ndc.isEmpty() || !unit.isEmpty())) {
        if ((ndc.isEmpty() && nationalDrugCode.isEmpty()) || (!institutional && unit == QLatin1String("ME")))
            return;
        p.state.write(MakeLIN(ndc.isEmpty() ? nationalDrugCode : ndc));
        if (!unit.isEmpty())
            p.state.write(MakeCTP(FormatAmount(line.money(QStringLiteral("NDCUnitPrice")), true, false),
                                  ProfessionalClaimLoop::generalNumber(line.value(QStringLiteral("NDCUnitCount")).toDouble()),
                                  unit));
        const QString prescription = col(line, "NDCPrescriptionNumber");
        if (!prescription.isEmpty())
            p.state.write(MakeREF("XZ", prescription));
        return;
    }
    if (nationalDrugCode.isEmpty())
        return;
    p.state.write(MakeLIN(nationalDrugCode));
    if (col(line, "Documentation Type") == QLatin1String("T"))
        return;
    const QString documentation = col(line, "Documentation");
    if (documentation.contains(QLatin1String("CTP:")))
        p.state.write(claimnotes::GetCTP(documentation));
    if (documentation.contains(QLatin1String("@XZ ")))
        p.state.write(claimnotes::GetScriptNum(documentation));
}

QString diagnosisPointers(const ClaimPass &p, const Row &line)
{
    // The line's pointer flags, and the claim's codes of the pointers beyond the fourth.
    static const QString flags[] = {QStringLiteral("Diagnosis 1"), QStringLiteral("Diagnosis 2"),
                                    QStringLiteral("Diagnosis 3"), QStringLiteral("Diagnosis 4"),
                                    QStringLiteral("Diagnosis_5"), QStringLiteral("Diagnosis_6"),
                                    QStringLiteral("Diagnosis_7"), QStringLiteral("Diagnosis_8")};
    QString pointers;
    for (int n = 1; n <= 4; ++n) {
        if (line.flag(flags[n - 1]))
            pointers += QChar(u'0' + n);
    }
    if (p.dataVersion() >= 25) {
        for (int n = 5; n <= 8; ++n) {
            if (pointers.size() < 4 && !p.claim.text(diagnosisslots::codeColumn(n - 1)).isEmpty()
                && line.flag(flags[n - 1]))
                pointers += QChar(u'0' + n);
        }
    }
    return pointers;
}

void writeServiceLines(ClaimPass &p)
{
    const std::vector<Row> &lines = p.charges;
    if (lines.empty()) {
        p.state.addError(p.claimLabel() + QStringLiteral(" has no transactions."));
        return;
    }
    if (p.dataVersion() >= 28)
        p.store.readChargeNotes(p.claim.integer(QStringLiteral("Claim Number")));
    int lineNumber = 1;
    for (const Row &line : lines)
        writeLine(p, line, lineNumber++);
}

}  // namespace servicelines
