/*
 * Writes a parsed remittance and its code rules into the ERA working tables, which must exist
 * already. add() sends the rows through one inserter per table, all made on its first call and
 * kept, so row numbers run on when it is called again. finish() flushes those inserters and then
 * writes the adjustment and remark rules; write() does both for a single remittance. No
 * transaction is opened here, so keeping the rows together is up to the caller.
 */
#include "remittance/era/EraWorkTables.h"

#include "platform/db/BulkInsert.h"
#include "remittance/era/EraWorkSchema.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>

using platform::Money;

namespace {

// The status that claims, service lines and line adjustments start with. Its 17 characters fit the
// Status columns, which are 30 wide.
const QString NotPosted = QStringLiteral("Can not be posted");
// Lives as long as the program, so text() can return a reference to it instead of building a
// string for each missing element.
const QString Empty = QStringLiteral("");

// The rows of one table, inserted through one prepared statement. Table and column names are the
// program's own; every value is a bound parameter. A table without a key of its own has the row's
// number as its first column, given by next().
class RowInserter : public platform::db::BulkInsert {
public:
    // Without a worker the base class gets an empty pointer, as happens for the rule tables in
    // finish(). The column types are handed over by address, so the caller's object should outlive
    // the inserter.
    RowInserter(platform::db::Connection &folder, const platform::db::BulkColumnTypes &types, const char *table,
                std::initializer_list<const char *> columns, std::shared_ptr<platform::db::OrderedWorker> worker = {})
        : BulkInsert(folder, QString::fromLatin1(table), names(columns), &types, std::move(worker))
    {
    }

    // Counts from 1, as RowNumber requires. The count belongs to this object, not to the table: a
    // second inserter on the same table would start at 1 again and repeat numbers.
    int next() { return ++rows_; }

private:
    int rows_ = 0;

    // Static because it runs while the base class is being constructed, before this object's own
    // members exist.
    static QStringList names(std::initializer_list<const char *> columns)
    {
        QStringList out;
        for (const char *c : columns)
            out << QString::fromLatin1(c);
        return out;
    }
};

using Value = platform::db::BulkValue;

// Texts go in as read; an element that was not there is stored as empty text, not as null. Amounts
// and dates go in as themselves (an invalid date as null); the inserter writes their text.
const QString &text(const QString &s) { return s.isNull() ? Empty : s; }
Value money(Money m) { return m; }
// An amount the remittance did not carry becomes an empty Value, not 0.00, so that an allowed
// amount of zero and no allowed amount stay apart.
Value money(const std::optional<Money> &m) { return m ? Value(*m) : Value(); }
Value date(const QDate &d) { return d; }

// Every working table: the column types of all are asked of a server at once.
QStringList tableNames()
{
    QStringList names;
    for (const eraworkschema::Table &t : eraworkschema::tables())
        names << QString::fromLatin1(t.name);
    return names;
}

}  // namespace

// One inserter for each table that add() fills. The names in a column list pair up by position
// with the values add() passes, and the compiler does not check that pairing: a column added or
// moved here must be added or moved there too. Columns left out, such as DepositID,
// Payment_EntryNumber and Medisoft_ChartNumber, are null in the new rows.
struct EraWorkTables::Inserters {
    Inserters(platform::db::Connection &c, const std::shared_ptr<platform::db::OrderedWorker> &w)
        : types(c, tableNames()),
          headers(c, types, "ERA1000",
                  {"RowNumber", "PaymentDate", "PayerName", "PaymentAmount", "InsuranceCode", "PayerID", "CreditDebit",
                   "PaymentMethod", "CheckEFTNumber", "ProductionDate", "PayerAddress1", "PayerAddress2", "PayerCity",
                   "PayerState", "PayerZip", "PayeeName", "PayeeID", "PayeeIDQual", "PayeeAddress1", "PayeeAddress2",
                   "PayeeCity", "PayeeState", "PayeeZip", "PayerSecondID", "BPR10", "BPR11", "TRN03", "TRN04"}, w),
          claims(c, types, "ERA2100",
                 {"ID2100", "PatientControl", "Status", "PostingReason", "ClaimStatusDescription",
                  "TotalChargeAmount", "TotalPaymentAmount", "PatientResponsibility", "PatientLastName",
                  "PatientFirstName", "PatientMiddleName", "PatientIDQual", "PatientID", "PayerClaimControl",
                  "ClaimStatus", "ClaimIndicatorCode", "InsuredLastName", "InsuredFirstName", "InsuredMiddleName",
                  "InsuredIDQual", "InsuredID", "InsuredLastNameC", "InsuredFirstNameC", "InsuredMiddleNameC",
                  "InsuredIDC", "ProviderLastName", "ProviderFirstName", "ProviderIDQual", "ProviderID",
                  "CrossOverCarrierName", "CrossOverCarrierIDQual", "CrossOverCarrierID", "PriorityPayerName",
                  "PriorityPayerIDQual", "PriorityPayerID", "ClmSeq", "Medisoft_ClaimNumber"}, w),
          lines(c, types, "ERA2110",
                {"ID2100", "ID2110", "Status", "PostingReason", "DateFrom", "DateTo", "ProcedureCode", "Mod1",
                 "Mod2", "ChargeAmount", "AllowedAmount", "PaymentAmount", "AmountToApply", "Apply", "Mod3", "Mod4",
                 "Description", "ProcedureQual", "Quantity", "ProcedureCode1", "ProcedureQual1", "RevenueCode",
                 "Mod11", "Mod21", "Mod31", "Mod41", "Description1", "Quantity1", "Charge_EntryNumber"}, w),
          claimAdjustments(c, types, "CAS2100",
                           {"RowNumber", "ID2100", "GroupCode", "InsuranceCode", "ReasonCode", "AdjustmentAmount", "Quantity"}, w),
          lineAdjustments(c, types, "CAS2110",
                          {"RowNumber", "ID2100", "ID2110", "InsuranceCode", "Status", "GroupCode", "ReasonCode", "AdjustmentAmount",
                           "Apply", "AmountToApply", "Description", "Quantity"}, w),
          remarks(c, types, "LQ", {"RowNumber", "InsuranceCode", "ID2100", "ID2110", "Qualifier", "RemarkCode", "Description"}, w),
          amounts(c, types, "AMT", {"RowNumber", "ID2100", "ID2110", "Qualifier", "IT"}, w),
          dates(c, types, "DTM", {"RowNumber", "ID2100", "ID2110", "Qualifier", "IT"}, w),
          outpatient(c, types, "MOA",
                     {"RowNumber", "ID2100", "ReimbursementRate", "HCPCSPayableAmount", "RemarkCode1", "RemarkCode2", "RemarkCode3",
                      "RemarkCode4", "RemarkCode5", "ESRDPaymentAmount", "NonpayableProfessionalComponent"}, w),
          contacts(c, types, "PER",
                   {"RowNumber", "Loop", "ID2100", "FunctionCode", "Name", "Qualifier1", "Number1", "Qualifier2", "Number2",
                    "Qualifier3", "Number3"}, w),
          providerAdjustments(c, types, "PLB",
                              {"RowNumber", "ReferenceID", "FiscalPeriod", "AdjustmentReasonCode", "ProviderAdjustmentID",
                               "AdjustmentAmount"}, w),
          quantities(c, types, "QTY", {"RowNumber", "ID2100", "ID2110", "Qualifier", "IT"}, w),
          references(c, types, "REF", {"RowNumber", "Loop", "ID2100", "ID2110", "Qualifier", "IT"}, w)
    {
    }

    // Sends on the rows the inserters still hold. A new inserter has to be added to this list as
    // well, or its last rows would not be flushed by finish().
    void flush()
    {
        // The list holds pointers so that the members themselves are flushed. The tables have no
        // foreign keys, so the order among them is free.
        for (RowInserter *i : {&headers, &claims, &lines, &claimAdjustments, &lineAdjustments, &remarks, &amounts,
                               &dates, &outpatient, &contacts, &providerAdjustments, &quantities, &references})
            i->flush();
    }

    // Has to stay declared before the inserters: members are constructed in the order of
    // declaration and destroyed in reverse, so the types are ready when the inserters take their
    // address and outlast them.
    platform::db::BulkColumnTypes types;
    RowInserter headers, claims, lines, claimAdjustments, lineAdjustments, remarks, amounts, dates, outpatient,
        contacts, providerAdjustments, quantities, references;
};

// The insurance code is the carrier stamped on the rows of the tables that add() writes with an
// InsuranceCode, and on the remark rules.
EraWorkTables::EraWorkTables(platform::db::Connection &folder, QString insuranceCode, bool aside)
    : folder_(folder), insurance_(std::move(insuranceCode))
{
    // A worker is made only when the caller asks for one and the folder is an SQLite database.
    // Otherwise worker_ stays empty and the inserters are built without one.
    if (aside && folder.sqlite())
        worker_ = platform::db::BulkInsert::worker();
}

// Defined here, where Inserters is a complete type, because destroying the owned object needs its
// full definition. It does not call finish(), so the caller must do so after the last add().
EraWorkTables::~EraWorkTables() = default;

// May be called several times before finish(). The claim and line numbers are stored as the
// remittance gives them, and the indexes are not unique, so numbers repeated between calls would
// be accepted and mix the rows of different claims.
void EraWorkTables::add(const Era835Remittance &r)
{
    // Made at the first call, not in the constructor, because the column types are asked of the
    // database and the tables must be there by then. An empty pointer also tells finish() that
    // nothing was added.
    if (!inserters_)
        inserters_ = std::make_unique<Inserters>(folder_, worker_);
    Inserters &ins = *inserters_;
    // Refers to the member or to Empty, both of which outlast the loops below.
    const QString &insurance = text(insurance_);

    for (const Era1000Row &h : r.headers) {
        // The insurance code comes from the constructor, not from the header row. next() is called
        // once per row, which keeps the numbers without gaps.
        ins.headers.insert({ins.headers.next(), date(h.paymentDate), text(h.payerName), money(h.paymentAmount), insurance, text(h.payerId),
                            text(h.creditDebit), text(h.paymentMethod), text(h.checkEftNumber), date(h.productionDate),
                            text(h.payerAddress1), text(h.payerAddress2), text(h.payerCity), text(h.payerState),
                            text(h.payerZip), text(h.payeeName), text(h.payeeId), text(h.payeeIdQual),
                            text(h.payeeAddress1), text(h.payeeAddress2), text(h.payeeCity), text(h.payeeState),
                            text(h.payeeZip), text(h.payerSecondId), text(h.bpr10), text(h.bpr11), text(h.trn03),
                            text(h.trn04)});
    }
    for (const Era2100Row &k : r.claims) {
        // The claim starts unjudged: not postable, no reason, and 0 for both the payer sequence
        // and the practice's claim number. ID2100 is its key, so no row number is drawn. The
        // corrected insured goes in without an ID qualifier, for which the table has no column.
        ins.claims.insert({k.id2100, text(k.patientControl), NotPosted, Empty, text(k.claimStatusDescription),
                           money(k.totalChargeAmount), money(k.totalPaymentAmount), money(k.patientResponsibility),
                           text(k.patient.lastName), text(k.patient.firstName), text(k.patient.middleName),
                           text(k.patient.idQual), text(k.patient.id), text(k.payerClaimControl), text(k.claimStatus),
                           text(k.claimIndicatorCode), text(k.insured.lastName), text(k.insured.firstName),
                           text(k.insured.middleName), text(k.insured.idQual), text(k.insured.id),
                           text(k.correctedInsured.lastName), text(k.correctedInsured.firstName),
                           text(k.correctedInsured.middleName), text(k.correctedInsured.id), text(k.provider.lastName),
                           text(k.provider.firstName), text(k.provider.idQual), text(k.provider.id),
                           text(k.crossoverCarrier.lastName), text(k.crossoverCarrier.idQual),
                           text(k.crossoverCarrier.id), text(k.priorityPayer.lastName), text(k.priorityPayer.idQual),
                           text(k.priorityPayer.id), 0, 0});
    }
    for (const Era2110Row &l : r.lines) {
        // The payment is passed twice, as PaymentAmount and as the starting AmountToApply: a line
        // paid 80.00 starts with 80.00 to apply, but with Apply false. The charge entry is the one
        // the remittance row carries.
        ins.lines.insert({l.id2100, l.id2110, NotPosted, Empty, date(l.dateFrom), date(l.dateTo),
                          text(l.procedureCode), text(l.mod1), text(l.mod2), money(l.chargeAmount),
                          money(l.allowedAmount), money(l.paymentAmount), money(l.paymentAmount), false, text(l.mod3),
                          text(l.mod4), text(l.description), text(l.procedureQual), l.quantity,
                          text(l.procedureCode1), text(l.procedureQual1), text(l.revenueCode), text(l.mod11),
                          text(l.mod21), text(l.mod31), text(l.mod41), text(l.description1), l.quantity1,
                          l.chargeEntryNumber});
    }
    for (const Era835Adjustment &a : r.claimAdjustments) {
        // Claim adjustments get no status, Apply flag or amount to apply; CAS2100 has no such
        // columns, nor one for a line number.
        ins.claimAdjustments.insert({ins.claimAdjustments.next(), a.id2100, text(a.groupCode), insurance, text(a.reasonCode), money(a.amount), a.quantity});
    }
    for (const Era835Adjustment &a : r.lineAdjustments) {
        // As with the lines, the full amount is the starting AmountToApply while Apply is false:
        // an adjustment of 15.00 is stored with 15.00 in both amount columns.
        ins.lineAdjustments.insert({ins.lineAdjustments.next(), a.id2100, a.id2110, insurance, NotPosted, text(a.groupCode), text(a.reasonCode),
                                    money(a.amount), false, money(a.amount), text(a.description), a.quantity});
    }
    for (const EraRemarkRow &k : r.remarks)
        ins.remarks.insert({ins.remarks.next(), insurance, k.id2100, k.id2110, text(k.qualifier), text(k.remarkCode), text(k.description)});
    for (const EraAmountRow &a : r.amounts)
        ins.amounts.insert({ins.amounts.next(), a.id2100, a.id2110, text(a.qualifier), money(a.amount)});
    for (const EraDateRow &d : r.dates)
        ins.dates.insert({ins.dates.next(), d.id2100, d.id2110, text(d.qualifier), date(d.date)});
    for (const EraOutpatientRow &m : r.outpatient) {
        // The five remark codes go into RemarkCode1 to RemarkCode5 by position, so an unused place
        // is stored as empty text and later codes do not move up.
        ins.outpatient.insert({ins.outpatient.next(), m.id2100, m.reimbursementRate, money(m.hcpcsPayableAmount), text(m.remarkCodes[0]),
                               text(m.remarkCodes[1]), text(m.remarkCodes[2]), text(m.remarkCodes[3]),
                               text(m.remarkCodes[4]), money(m.esrdPaymentAmount),
                               money(m.nonpayableProfessionalComponent)});
    }
    for (const EraContactRow &p : r.contacts) {
        ins.contacts.insert({ins.contacts.next(), text(p.loop), p.id2100, text(p.functionCode), text(p.name), text(p.qualifier1),
                             text(p.number1), text(p.qualifier2), text(p.number2), text(p.qualifier3),
                             text(p.number3)});
    }
    for (const EraProviderAdjustmentRow &p : r.providerAdjustments) {
        // These rows carry no claim or line number: they belong to the remittance as a whole, and
        // RowNumber alone gives their order.
        ins.providerAdjustments.insert({ins.providerAdjustments.next(), text(p.referenceId), date(p.fiscalPeriod), text(p.reasonCode),
                                        text(p.providerAdjustmentId), money(p.amount)});
    }
    for (const EraQuantityRow &q : r.quantities)
        ins.quantities.insert({ins.quantities.next(), q.id2100, q.id2110, text(q.qualifier), q.quantity});
    for (const EraReferenceRow &f : r.references)
        ins.references.insert({ins.references.next(), text(f.loop), f.id2100, f.id2110, text(f.qualifier), text(f.value)});
}

// Call it once, after the last add(). The rule tables have no unique index, so a second call would
// store the rules again. It also works when add() was never called, and then writes the rules
// alone.
void EraWorkTables::finish(const EraCodePlan &codes)
{
    // Declared outside the expression below so that the types, when they have to be asked for
    // here, live until both rule inserters are done.
    std::optional<platform::db::BulkColumnTypes> asked;
    if (inserters_)
        inserters_->flush();
    // Reuses the types add() already asked for and queries the database only when there are none.
    // Both branches yield a reference to an existing object, so nothing is copied.
    const platform::db::BulkColumnTypes &types = inserters_ ? inserters_->types : asked.emplace(folder_, tableNames());

    RowInserter adj(folder_, types, "ADJCODES",
                    {"GroupCode", "ReasonCode", "Description", "Apply", "ApplySecondary", "ApplyTertiary",
                     "ApplyZeroPayment", "ApplyReversal"});
    // ApplySecondary and ApplyTertiary start false for each rule; the other three flags come from
    // the plan. The practice's code and statement note are not in the column list and start null.
    for (const EraAdjustmentCode &a : codes.adjustmentCodes) {
        adj.insert({text(a.groupCode), text(a.reasonCode), text(a.description), a.apply, false, false,
                    a.applyZeroPayment, a.applyReversal});
    }
    // The inserter is local, so the rows it still holds must be sent before the function ends; the
    // same goes for the remark rules below.
    adj.flush();

    RowInserter rem(folder_, types, "REMCODES", {"InsuranceCode", "Qualifier", "RemarkCode", "Description", "ApplyZeroPayment"});
    // Remark rules start with ApplyZeroPayment false, whereas adjustment rules take that flag from
    // the plan.
    for (const EraRemarkCode &k : codes.remarkCodes)
        rem.insert({text(insurance_), text(k.qualifier), text(k.remarkCode), text(k.description), false});
    rem.flush();
}

// For a caller that has the whole remittance and its rules at hand. As it ends with finish(), it
// is meant for one call per set of tables.
void EraWorkTables::write(const Era835Remittance &remittance, const EraCodePlan &codes)
{
    add(remittance);
    finish(codes);
}
