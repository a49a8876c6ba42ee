/*
 * Carries one claim's primary payer results between the database and the texts of an entry form.
 * Loading turns the stored row into texts and then lets the posted payments override the payer's
 * amount and the date. Saving runs the texts back through the entryamounts checks into a fresh
 * ClaimResult, and writes only when no check complained. Both directions walk the same field
 * table, so a field's position there ties its text to its column. The row count found by a load
 * has to be handed back when saving, where it chooses between update and insert.
 */
#include "remittance/eob/ClaimPaymentEntry.h"

#include "remittance/eob/EntryAmounts.h"
#include "remittance/eob/EobChargeStore.h"
#include "remittance/eob/PrimaryResultsStore.h"

using platform::Money;

// The rows must stand in the order of the General enum, because load and save use one index for
// the form's texts and for this table. A null column marks the reimbursement rate, which is a
// double and not Money; both methods take that as the sign to use the rate's own formatting and
// checking.
const std::array<ClaimPaymentEntry::GeneralField, ClaimPaymentEntry::GeneralCount> &ClaimPaymentEntry::generalFields()
{
    static const std::array<GeneralField, GeneralCount> fields{{
        {"edtPayerAmtPaid", "Payer Amount Paid", &ClaimResult::payerAmountPaid},
        {"edtPatientAmtPaid", "Patient Amount Paid", &ClaimResult::patientAmountPaid},
        {"edtHCPCSPayable", "HCPCS Payable", &ClaimResult::hcpcsPayable},
        {"edtESRDPaid", "ESRD Paid", &ClaimResult::esrdPaid},
        {"edtNonPayablePCB", "Non Payable PCB", &ClaimResult::professionalComponentBilled},
        {"edtRRate", "Reimbursement Rate", nullptr},
        {"edtTax", "Tax", &ClaimResult::tax},
        {"edtPreTax", "Pre-Tax Claim Total", &ClaimResult::preTaxClaimTotal},
        {"edtDiscount", "Discount", &ClaimResult::discountAmount},
        {"edtPerDayLimit", "Per Day Limit", &ClaimResult::perDayLimit},
        {"edtPatientResponsible", "Patient Responsible Amount", &ClaimResult::patientResponsible},
    }};
    return fields;
}

namespace {

// A missing amount becomes an empty text, which save reads back as no amount; a stored zero shows
// as "0", so the two stay apart.
QString shown(const std::optional<Money> &m) { return m ? entryamounts::format(*m) : QString(); }

// The first reason decides for the whole group whether amounts and units are shown. If it has an
// amount of 10 and the second reason has none, the second shows "0"; if the first has none, the
// amounts of all reasons stay blank.
ClaimPaymentEntry::Form::Group groupTexts(const AdjustmentGroup &g)
{
    ClaimPaymentEntry::Form::Group out;
    out.code = g.groupCode;
    const bool amounts = g.reasons[0].amount.has_value();
    const bool units = g.reasons[0].units.has_value();
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        const AdjustmentReason &r = g.reasons[m];
        out.reason[m] = r.code;
        if (amounts)
            out.amount[m] = entryamounts::format(r.amount.value_or(Money()));
        if (units)
            out.units[m] = QString::number(r.units.value_or(0));
    }
    return out;
}

}  // namespace

// The stored values are used only when exactly one row is found. With none or several, the form
// holds just what the posted payments supply, yet rowCount still gives the real count: two rows
// give a nearly blank form and a later save that updates.
ClaimPaymentEntry::Loaded ClaimPaymentEntry::load(int claim, const QString &chart)
{
    Loaded loaded;
    const std::vector<ClaimResult> rows = PrimaryResultsStore(db_).claimRows(chart, claim);
    loaded.rowCount = int(rows.size());
    Form &f = loaded.form;
    if (rows.size() == 1) {
        const ClaimResult &r = rows[0];
        f.adjudicationDate = r.adjudicationDate;
        for (int i = 0; i < GeneralCount; ++i) {
            const GeneralField &field = generalFields()[i];
            if (field.column)
                f.general[i] = shown(r.*field.column);
            else if (r.reimbursementRate)
                f.general[i] = entryamounts::formatRate(*r.reimbursementRate);
        }
        for (int i = 0; i < kRemarkCodes; ++i)
            f.remarks[i] = r.remarkCodes[i].value_or(QString());
        for (int n = 0; n < 2; ++n)
            f.groups[n] = groupTexts(r.groups[n]);
    }
    const EobChargeStore::ClaimPayments payments = EobChargeStore(db_).claimPayments(claim);
    // Posted payments win over the stored row. Their total is negative, so -80.00 shows as "80".
    // The date is replaced together with the amount, even when the payments yield no date.
    if (payments.total) {
        f.general[PayerAmtPaid] = entryamounts::format(payments.total->abs());
        f.adjudicationDate = payments.latest;
    } else if (f.general[PayerAmtPaid].isEmpty()) {
        f.general[PayerAmtPaid] = QStringLiteral("0");
    }
    return loaded;
}

// Unlike load, this never falls back on the stored amount: without payments the answer is "0",
// whatever the claim's row says.
QString ClaimPaymentEntry::payerTotal(int claim)
{
    const EobChargeStore::ClaimPayments payments = EobChargeStore(db_).claimPayments(claim);
    return entryamounts::format(payments.total.value_or(Money()).abs());
}

std::optional<QDate> ClaimPaymentEntry::latestPaymentDate(int claim)
{
    return EobChargeStore(db_).claimPayments(claim).latest;
}

// All fields are checked before anything is written, so the caller gets every message at once. A
// refused value may leave r half filled, which does not matter because r is dropped when there are
// errors.
QStringList ClaimPaymentEntry::save(int claim, const QString &chart, const Form &form, int rowCount)
{
    QStringList errors;
    ClaimResult r;
    r.chart = chart;
    r.claim = claim;
    r.adjudicationDate = form.adjudicationDate;
    for (int i = 0; i < GeneralCount; ++i) {
        const GeneralField &field = generalFields()[i];
        if (!field.column) {
            const entryamounts::CheckedRate rate = entryamounts::checkRate(form.general[i], QLatin1String(field.caption));
            if (!rate.error.isEmpty())
                errors << rate.error;
            r.reimbursementRate = rate.value;
            continue;
        }
        // The primary payer's amount paid is kept as the positive amount paid.
        const entryamounts::Checked c = entryamounts::check(form.general[i], QLatin1String(field.caption), i != PayerAmtPaid);
        // The error text, not the value, tells a refusal. A blank field has no error and no value,
        // and so clears the column in r.
        if (!c.error.isEmpty())
            errors << c.error;
        else
            r.*field.column = c.value;
    }
    for (int i = 0; i < kRemarkCodes; ++i)
        r.remarkCodes[i] = form.remarks[i];
    for (int n = 0; n < 2; ++n) {
        const Form::Group &g = form.groups[n];
        // Reasons under a group without a code are passed over unchecked.
        if (g.code.isEmpty())
            continue;
        r.groups[n].groupCode = g.code;
        for (int m = 0; m < kReasonsPerGroup; ++m) {
            // A reason without a code is skipped along with its amount and units, which also drops
            // the zeros that groupTexts fills in beside empty codes. Slots are not closed up: a
            // third reason stays third when the second is blank.
            if (g.reason[m].trimmed().isEmpty())
                continue;
            const QString where = QStringLiteral("Group %1, reason %2").arg(n + 1).arg(m + 1);
            AdjustmentReason &reason = r.groups[n].reasons[m];
            reason.code = g.reason[m].trimmed();
            const entryamounts::Checked amount = entryamounts::check(g.amount[m], where + QStringLiteral(" amount"), true);
            // Beside a reason code the amount is mandatory, so a blank one is an error here, while
            // blank units are accepted.
            if (!amount.error.isEmpty())
                errors << amount.error;
            else if (!amount.value)
                errors << where + QStringLiteral(": type the amount of reason code ") + reason.code + QLatin1Char('.');
            reason.amount = amount.value;
            const entryamounts::CheckedUnits units = entryamounts::checkUnits(g.units[m], where + QStringLiteral(" units"));
            if (!units.error.isEmpty())
                errors << units.error;
            reason.units = units.value;
        }
    }
    if (!errors.isEmpty())
        return errors;
    PrimaryResultsStore store(db_);
    // The rows are not counted again, so rowCount must come from a load of this same claim and
    // chart.
    if (rowCount > 0)
        store.updateClaim(r, PrimaryResultsStore::ClaimColumns::EntryWindow);
    else
        store.insertClaim(r, PrimaryResultsStore::ClaimColumns::EntryWindow);
    return {};
}

void ClaimPaymentEntry::remove(int claim, const QString &chart) { PrimaryResultsStore(db_).deleteClaim(chart, claim); }

bool ClaimPaymentEntry::CheckMinimum(int claim, const QString &chart) { return PrimaryResultsStore(db_).meetsMinimum(claim, chart); }
