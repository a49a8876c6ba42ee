#include "claims/loops/InstitutionalServiceLines.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/InstitutionalSubscriberLoops.h"
#include "claims/loops/ProviderLoops.h"
#include "claims/loops/RowText.h"
#include "claims/loops/ServiceLines.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"

using namespace ansisegments;

namespace institutionallines {

namespace {

const QString kServiceRangePayers = QStringLiteral(";00400;04001;");

// What one claim's lines share.
struct LineContext {
    QString billType;
    QString bundleCode;
    bool firstLine = true;   // a bundle-code claim's total charge and payment go on its first line only
};

QString lineMessageHead(const ClaimPass &p)
{
    return QStringLiteral("Claim ") + p.chartNumber() + QLatin1Char('-') + p.claimNumber();
}

QString billTypeOf(const ClaimPass &p)
{
    QString type;
    if (p.ub)
        type = p.ub->text(p.secondary() ? QStringLiteral("Secondary_Bill_Type") : QStringLiteral("Primary_Bill_Type"));
    return type.isEmpty() ? p.state.options.defaultTypeOfBill : type;
}

// The procedure code and modifiers of SV2 (and SVD): the payer's code, none for a line billed by its
// revenue code alone, a HIPPS rate code made of a three-character code and the first modifier, and
// from data version 27 the line's own rate code.
struct Procedure {
    QString code;
    QString revenueCode;                // SV201: the transaction's revenue code, else its procedure's
    std::array<QString, 4> modifiers;   // the first one emptied when it went into a HIPPS rate code

    Modifiers segmentModifiers() const { return {modifiers[0], modifiers[1], modifiers[2], modifiers[3]}; }
};

// A line whose procedure is its revenue code, or whose charge names no procedure, is billed by the
// revenue code alone: it carries no procedure code, in SV2 nor in the other payer's SVD. A procedure
// the list does not hold is named, for the line would bill by its revenue code without a word.
Procedure procedureOf(ClaimPass &p, const Row &line, const LineContext &lines)
{
    Procedure out;
    const servicelines::ChargeProcedure procedure = servicelines::chargeProcedure(p, line, col(p.payer(), "Procedure Code Set"));
    servicelines::reportUnlistedProcedure(p, procedure);
    out.code = procedure.revenueCodeOnly ? QString() : procedure.code.left(5);
    const QString own = col(line, "Revenue_Code");
    out.revenueCode = own.isEmpty() ? procedure.revenueCode : own;
    out.modifiers = {col(line, "Modifier 1"), col(line, "Modifier 2"), col(line, "Modifier 3"), col(line, "Modifier 4")};
    if (lines.billType.startsWith(QLatin1String("21")) && col(line, "Code_ID_Qualifier") == QLatin1String("ZZ")
        && out.code.size() == 3) {
        out.code += out.modifiers[0];
        out.modifiers[0].clear();
    }
    if (p.dataVersion() >= 27 && !col(line, "UB_HCPCS_Rate_Code").isEmpty())
        out.code = col(line, "UB_HCPCS_Rate_Code");
    return out;
}

void writeSV2(ClaimPass &p, const Row &line, const Procedure &procedure, const LineContext &lines)
{
    const bool minutes = col(line, "Type Of Service") == QLatin1String("7");
    const QString &revenue = procedure.revenueCode;
    SV2Values v;
    v.revenueCode = revenue;
    v.procedureQualifier = col(line, "Code_ID_Qualifier");
    v.procedureCode = procedure.code;
    v.modifiers = procedure.segmentModifiers();
    if (lines.bundleCode.isEmpty())
        v.lineCharge = line.money(QStringLiteral("Amount"));
    else if (lines.firstLine)
        v.lineCharge = p.totalAmount;
    v.unitOfMeasure = col(line, "Quantity_Qualifier");
    v.quantity = line.value(minutes ? QStringLiteral("Minutes") : QStringLiteral("Units")).toDouble();
    p.state.write(MakeSV2(v));
    servicelines::checkModifiers(p, procedure.modifiers);
    if (revenue.isEmpty())
        p.state.addErrorOnce(QStringLiteral("Claim ") + p.claimNumber()
                             + QStringLiteral(" is missing a revenue code for procedure ") + col(line, "Code 1"));
}

void writeServiceDate(ClaimPass &p, const Row &line, const LineContext &lines)
{
    const QDate from = claimDate(line, "Date From");
    if (from.isNull()) {
        p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a charge without a date of service."));
        return;
    }
    const QDate stored = claimDate(line, "Date To");
    const QDate to = stored.isNull() ? from : stored;
    const bool range = kServiceRangePayers.contains(QLatin1Char(';') + institutionalsubscriber::payerKey(p) + QLatin1Char(';'))
                       && !occursIn(lines.billType, QStringLiteral("752;"));
    p.state.write(MakeDTP("472", D8Date(from), D8Date(to), range));
    if (p.state.clock && from > p.state.today())
        p.state.addErrorOnce(lineMessageHead(p) + QStringLiteral(" has a date of service beyond the current system date."));
}

void writeAttendingProvider(ClaimPass &p, const Row &line)
{
    const QString code = col(line, "Attending Provider");
    if (code == col(p.provider(), "Code"))
        return;
    const bool loop2420A = p.dataVersion() < 27 && !p.state.options.ignoreProvider;
    if (p.providers.lineProviderKnown(p.state, p.claim, code, loop2420A) && loop2420A)
        p.providers.Build2420Ai_a(p.state, p.rows, line);
}

// Loop 2430: SVD with what the primary payer paid on the line, then its date.
void writeAdjudication(ClaimPass &p, const Row &line, const Procedure &procedure, const LineContext &lines)
{
    try {
        const QString codeSet = p.otherPayer ? col(*p.otherPayer, "Procedure Code Set") : QString();
        QString payerId = p.otherPayer ? p.payerIdColumn(*p.otherPayer) : QString();
        if (payerId.isEmpty())
            payerId = QStringLiteral("99999");
        platform::Money paid;
        if (p.dataVersion() >= 27 && !lines.bundleCode.isEmpty()) {
            if (lines.firstLine)
                paid = p.claim.money(QStringLiteral("Payer Amount Paid"));
        } else {
            platform::db::Query payment = p.dm.claims.qryPrimPayDetail(line.integer(QStringLiteral("Entry Number")));
            if (payment.next())
                paid = payment.money(QStringLiteral("Total"));
        }
        const double units = line.value(QStringLiteral("Units")).toDouble();
        // SVD04 is the line's revenue code as SV201 sends it, also where only the charge carries one.
        const servicelines::ChargeProcedure charged = servicelines::chargeProcedure(p, line, codeSet);
        const QString code = charged.revenueCodeOnly ? QString() : charged.code;
        p.state.write(MakeSVD(payerId, code, procedure.segmentModifiers(),
                              QString::number(qint64(units)), procedure.revenueCode, paid.abs()));
    } catch (const platform::db::Error &) {
        p.state.addErrorOnce(QStringLiteral("Trouble creating primary payment information in secondary claim. ")
                         + col(line, "Chart Number"));
    }
    lineadjudication::writeAdjudicationDate(p);
}

void writeLine(ClaimPass &p, const Row &line, int lineNumber, const LineContext &lines)
{
    p.state.write(MakeLX(lineNumber));
    const Procedure procedure = procedureOf(p, line, lines);
    writeSV2(p, line, procedure, lines);
    writeServiceDate(p, line, lines);
    servicelines::writeDrug(p, line, true);
    writeAttendingProvider(p, line);
    if (p.secondary())
        writeAdjudication(p, line, procedure, lines);
}

}  // namespace

QString bundleCode(const ClaimOptions &options, const QString &payerType)
{
    if (payerType == QLatin1String("Medicare"))
        return options.medicareBundleCode;
    if (payerType == QLatin1String("Medicaid"))
        return options.medicaidBundleCode;
    return {};
}

std::vector<Row> linesToSend(const std::vector<Row> &charges, const QString &bundle)
{
    if (bundle.isEmpty())
        return charges;
    std::vector<Row> bundled;
    for (const Row &charge : charges) {
        if (col(charge, "Procedure Code") == bundle)
            bundled.push_back(charge);
    }
    return bundled.empty() ? charges : bundled;
}

void writeServiceLines(ClaimPass &p)
{
    LineContext lines;
    lines.billType = billTypeOf(p);
    lines.bundleCode = bundleCode(p.state.options, col(p.payer(), "Type"));
    const std::vector<Row> sent = linesToSend(p.charges, lines.bundleCode);
    if (sent.empty()) {
        p.state.addError(p.claimLabel() + QStringLiteral(" has no transactions."));
        return;
    }
    int lineNumber = 1;
    for (const Row &line : sent) {
        writeLine(p, line, lineNumber++, lines);
        lines.firstLine = false;
    }
}

}  // namespace institutionallines
