#include "remittance/era/EraWorkTables.h"

#include "platform/db/Query.h"

#include <QStringList>

#include <initializer_list>
#include <memory>

using platform::Money;
using platform::db::Query;

namespace {

const QString NotPosted = QStringLiteral("Can not be posted");

// One prepared INSERT of a table, run once per row. Table and column names are the program's own.
class RowInserter {
public:
    RowInserter(platform::db::Connection &folder, const char *table, std::initializer_list<const char *> columns)
        : count_(int(columns.size()))
    {
        QStringList names, params;
        for (const char *c : columns) {
            names << platform::db::quoteIdentifier(QString::fromLatin1(c));
            params << QStringLiteral(":v%1").arg(params.size());
        }
        query_ = std::make_unique<Query>(folder, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(platform::db::quoteIdentifier(QString::fromLatin1(table)), names.join(QStringLiteral(", ")),
                 params.join(QStringLiteral(", "))));
    }

    void insert(std::initializer_list<QVariant> values)
    {
        Q_ASSERT(int(values.size()) == count_);
        int i = 0;
        for (const QVariant &v : values)
            query_->bind(QStringLiteral(":v%1").arg(i++), v);
        query_->exec();
    }

private:
    int count_;
    std::unique_ptr<Query> query_;
};

// Texts go in as read; an element that was not there is stored as empty text, not as null.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
QVariant money(Money m) { return m.toVariant(); }
QVariant money(const std::optional<Money> &m) { return m ? m->toVariant() : QVariant(); }
QVariant date(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

void writeHeaders(platform::db::Connection &c, const Era835Remittance &r, const QString &insurance)
{
    RowInserter ins(c, "ERA1000",
                    {"PaymentDate", "PayerName", "PaymentAmount", "InsuranceCode", "PayerID", "CreditDebit",
                     "PaymentMethod", "CheckEFTNumber", "ProductionDate", "PayerAddress1", "PayerAddress2", "PayerCity",
                     "PayerState", "PayerZip", "PayeeName", "PayeeID", "PayeeIDQual", "PayeeAddress1", "PayeeAddress2",
                     "PayeeCity", "PayeeState", "PayeeZip", "PayerSecondID", "BPR10", "BPR11", "TRN03", "TRN04"});
    for (const Era1000Row &h : r.headers) {
        ins.insert({date(h.paymentDate), text(h.payerName), money(h.paymentAmount), text(insurance), text(h.payerId),
                    text(h.creditDebit), text(h.paymentMethod), text(h.checkEftNumber), date(h.productionDate),
                    text(h.payerAddress1), text(h.payerAddress2), text(h.payerCity), text(h.payerState),
                    text(h.payerZip), text(h.payeeName), text(h.payeeId), text(h.payeeIdQual), text(h.payeeAddress1),
                    text(h.payeeAddress2), text(h.payeeCity), text(h.payeeState), text(h.payeeZip),
                    text(h.payerSecondId), text(h.bpr10), text(h.bpr11), text(h.trn03), text(h.trn04)});
    }
}

void writeClaims(platform::db::Connection &c, const Era835Remittance &r)
{
    RowInserter ins(c, "ERA2100",
                    {"ID2100", "PatientControl", "Status", "PostingReason", "ClaimStatusDescription",
                     "TotalChargeAmount", "TotalPaymentAmount", "PatientResponsibility", "PatientLastName",
                     "PatientFirstName", "PatientMiddleName", "PatientIDQual", "PatientID", "PayerClaimControl",
                     "ClaimStatus", "ClaimIndicatorCode", "InsuredLastName", "InsuredFirstName", "InsuredMiddleName",
                     "InsuredIDQual", "InsuredID", "InsuredLastNameC", "InsuredFirstNameC", "InsuredMiddleNameC",
                     "InsuredIDC", "ProviderLastName", "ProviderFirstName", "ProviderIDQual", "ProviderID",
                     "CrossOverCarrierName", "CrossOverCarrierIDQual", "CrossOverCarrierID", "PriorityPayerName",
                     "PriorityPayerIDQual", "PriorityPayerID", "ClmSeq", "Medisoft_ClaimNumber"});
    for (const Era2100Row &k : r.claims) {
        ins.insert({k.id2100, text(k.patientControl), NotPosted, QStringLiteral(""), text(k.claimStatusDescription),
                    money(k.totalChargeAmount), money(k.totalPaymentAmount), money(k.patientResponsibility),
                    text(k.patient.lastName), text(k.patient.firstName), text(k.patient.middleName),
                    text(k.patient.idQual), text(k.patient.id), text(k.payerClaimControl), text(k.claimStatus),
                    text(k.claimIndicatorCode), text(k.insured.lastName), text(k.insured.firstName),
                    text(k.insured.middleName), text(k.insured.idQual), text(k.insured.id),
                    text(k.correctedInsured.lastName), text(k.correctedInsured.firstName),
                    text(k.correctedInsured.middleName), text(k.correctedInsured.id), text(k.provider.lastName),
                    text(k.provider.firstName), text(k.provider.idQual), text(k.provider.id),
                    text(k.crossoverCarrier.lastName), text(k.crossoverCarrier.idQual), text(k.crossoverCarrier.id),
                    text(k.priorityPayer.lastName), text(k.priorityPayer.idQual), text(k.priorityPayer.id), 0, 0});
    }
}

void writeLines(platform::db::Connection &c, const Era835Remittance &r)
{
    RowInserter ins(c, "ERA2110",
                    {"ID2100", "ID2110", "Status", "PostingReason", "DateFrom", "DateTo", "ProcedureCode", "Mod1",
                     "Mod2", "ChargeAmount", "AllowedAmount", "PaymentAmount", "AmountToApply", "Apply", "Mod3", "Mod4",
                     "Description", "ProcedureQual", "Quantity", "ProcedureCode1", "ProcedureQual1", "RevenueCode",
                     "Mod11", "Mod21", "Mod31", "Mod41", "Description1", "Quantity1", "Charge_EntryNumber"});
    for (const Era2110Row &l : r.lines) {
        ins.insert({l.id2100, l.id2110, NotPosted, QStringLiteral(""), date(l.dateFrom), date(l.dateTo),
                    text(l.procedureCode), text(l.mod1), text(l.mod2), money(l.chargeAmount), money(l.allowedAmount),
                    money(l.paymentAmount), money(l.paymentAmount), false, text(l.mod3), text(l.mod4),
                    text(l.description), text(l.procedureQual), l.quantity, text(l.procedureCode1),
                    text(l.procedureQual1), text(l.revenueCode), text(l.mod11), text(l.mod21), text(l.mod31),
                    text(l.mod41), text(l.description1), l.quantity1, l.chargeEntryNumber});
    }
}

void writeAdjustments(platform::db::Connection &c, const Era835Remittance &r, const QString &insurance)
{
    RowInserter claimLevel(c, "CAS2100",
                           {"ID2100", "GroupCode", "InsuranceCode", "ReasonCode", "AdjustmentAmount", "Quantity"});
    for (const Era835Adjustment &a : r.claimAdjustments)
        claimLevel.insert({a.id2100, text(a.groupCode), text(insurance), text(a.reasonCode), money(a.amount), a.quantity});

    RowInserter lineLevel(c, "CAS2110",
                          {"ID2100", "ID2110", "InsuranceCode", "Status", "GroupCode", "ReasonCode", "AdjustmentAmount",
                           "Apply", "AmountToApply", "Description", "Quantity"});
    for (const Era835Adjustment &a : r.lineAdjustments) {
        lineLevel.insert({a.id2100, a.id2110, text(insurance), NotPosted, text(a.groupCode), text(a.reasonCode),
                          money(a.amount), false, money(a.amount), text(a.description), a.quantity});
    }
}

void writeCodes(platform::db::Connection &c, const EraCodePlan &codes)
{
    RowInserter adj(c, "ADJCODES",
                    {"GroupCode", "ReasonCode", "Description", "Apply", "ApplySecondary", "ApplyTertiary",
                     "ApplyZeroPayment", "ApplyReversal"});
    for (const EraAdjustmentCode &a : codes.adjustmentCodes) {
        adj.insert({text(a.groupCode), text(a.reasonCode), text(a.description), a.apply, false, false,
                    a.applyZeroPayment, a.applyReversal});
    }
}

void writeRemarks(platform::db::Connection &c, const Era835Remittance &r, const EraCodePlan &codes,
                  const QString &insurance)
{
    RowInserter rem(c, "REMCODES", {"InsuranceCode", "Qualifier", "RemarkCode", "Description", "ApplyZeroPayment"});
    for (const EraRemarkCode &k : codes.remarkCodes)
        rem.insert({text(insurance), text(k.qualifier), text(k.remarkCode), text(k.description), false});

    RowInserter lq(c, "LQ", {"InsuranceCode", "ID2100", "ID2110", "Qualifier", "RemarkCode", "Description"});
    for (const EraRemarkRow &k : r.remarks)
        lq.insert({text(insurance), k.id2100, k.id2110, text(k.qualifier), text(k.remarkCode), text(k.description)});
}

void writeSegmentRows(platform::db::Connection &c, const Era835Remittance &r)
{
    RowInserter amt(c, "AMT", {"ID2100", "ID2110", "Qualifier", "IT"});
    for (const EraAmountRow &a : r.amounts)
        amt.insert({a.id2100, a.id2110, text(a.qualifier), money(a.amount)});

    RowInserter dtm(c, "DTM", {"ID2100", "ID2110", "Qualifier", "IT"});
    for (const EraDateRow &d : r.dates)
        dtm.insert({d.id2100, d.id2110, text(d.qualifier), date(d.date)});

    RowInserter moa(c, "MOA",
                    {"ID2100", "ReimbursementRate", "HCPCSPayableAmount", "RemarkCode1", "RemarkCode2", "RemarkCode3",
                     "RemarkCode4", "RemarkCode5", "ESRDPaymentAmount", "NonpayableProfessionalComponent"});
    for (const EraOutpatientRow &m : r.outpatient) {
        moa.insert({m.id2100, m.reimbursementRate, money(m.hcpcsPayableAmount), text(m.remarkCodes[0]),
                    text(m.remarkCodes[1]), text(m.remarkCodes[2]), text(m.remarkCodes[3]), text(m.remarkCodes[4]),
                    money(m.esrdPaymentAmount), money(m.nonpayableProfessionalComponent)});
    }

    RowInserter per(c, "PER",
                    {"Loop", "ID2100", "FunctionCode", "Name", "Qualifier1", "Number1", "Qualifier2", "Number2",
                     "Qualifier3", "Number3"});
    for (const EraContactRow &p : r.contacts) {
        per.insert({text(p.loop), p.id2100, text(p.functionCode), text(p.name), text(p.qualifier1), text(p.number1),
                    text(p.qualifier2), text(p.number2), text(p.qualifier3), text(p.number3)});
    }

    RowInserter plb(c, "PLB", {"ReferenceID", "FiscalPeriod", "AdjustmentReasonCode", "ProviderAdjustmentID", "AdjustmentAmount"});
    for (const EraProviderAdjustmentRow &p : r.providerAdjustments) {
        plb.insert({text(p.referenceId), date(p.fiscalPeriod), text(p.reasonCode), text(p.providerAdjustmentId),
                    money(p.amount)});
    }

    RowInserter qty(c, "QTY", {"ID2100", "ID2110", "Qualifier", "IT"});
    for (const EraQuantityRow &q : r.quantities)
        qty.insert({q.id2100, q.id2110, text(q.qualifier), q.quantity});

    RowInserter ref(c, "REF", {"Loop", "ID2100", "ID2110", "Qualifier", "IT"});
    for (const EraReferenceRow &f : r.references)
        ref.insert({text(f.loop), f.id2100, f.id2110, text(f.qualifier), text(f.value)});
}

}  // namespace

void EraWorkTables::write(const Era835Remittance &remittance, const EraCodePlan &codes, const QString &insuranceCode)
{
    writeHeaders(folder_, remittance, insuranceCode);
    writeClaims(folder_, remittance);
    writeLines(folder_, remittance);
    writeAdjustments(folder_, remittance, insuranceCode);
    writeCodes(folder_, codes);
    writeRemarks(folder_, remittance, codes, insuranceCode);
    writeSegmentRows(folder_, remittance);
}
