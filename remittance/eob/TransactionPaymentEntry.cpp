/*
 * Works out how much of each charge is still unexplained and writes the adjustment groups and
 * claim-level figures that explain it. A group travels as a GroupForm of texts: it comes from a
 * stored row, a preset or a dialog, passes ValidateEntry and is turned into a LineResult by
 * SaveCAS. Balances are computed afresh from the stores on every call, so a saved group counts in
 * the next CalculateBalance. The best guess relies on this by saving one preset at a time and
 * asking for the balance again.
 */
#include "remittance/eob/TransactionPaymentEntry.h"

#include "remittance/eob/EntryAmounts.h"
#include "remittance/eob/PrimaryResultsStore.h"

#include <algorithm>

using platform::Money;

namespace {

// Fills only the first of the six rows; the others stay empty, and ValidateEntry skips rows
// without a reason code.
TransactionPaymentEntry::GroupForm preset(const QString &code, const QString &reason, const QString &amount)
{
    TransactionPaymentEntry::GroupForm form;
    form.groupItem = TransactionPaymentEntry::groupItem(code);
    form.reason[0] = reason;
    form.amount[0] = amount;
    return form;
}

}  // namespace

const QStringList &TransactionPaymentEntry::groupItems()
{
    static const QStringList items{QStringLiteral("CO - Contractual Obligation"), QStringLiteral("CR - Corrections and Reversals"),
                                   QStringLiteral("OA - Other Adjustments"), QStringLiteral("PI - Payer Initiated Reductions"),
                                   QStringLiteral("PR - Patient Responsibility")};
    return items;
}

QString TransactionPaymentEntry::groupItem(const QString &code)
{
    // The length test is needed because startsWith would match too much: an empty code would give
    // the first item, and "C" would give "CO".
    if (code.size() != 2)
        return {};
    for (const QString &item : groupItems()) {
        if (item.startsWith(code))
            return item;
    }
    return {};
}

std::vector<LineResult> TransactionPaymentEntry::groups(int entry) { return PrimaryResultsStore(db_).lineRows(entry); }

Money TransactionPaymentEntry::CalculateBalance(const EobCharge &charge)
{
    // Payments are negative, so they are added, while group amounts are positive and are
    // subtracted. A charge of 100.00 with payments of -60.00 and groups of 25.00 leaves 15.00.
    Money balance = charge.amount + EobChargeStore(db_).primaryPaymentTotal(charge.entry);
    for (const LineResult &row : groups(charge.entry))
        balance -= row.total();
    return entryamounts::roundHalfEven(balance);
}

bool TransactionPaymentEntry::CheckBalance(int claim)
{
    // Both sums run over the whole claim, not charge by charge: balances of 5.00 and -5.00 on two
    // charges add up to zero and count as explained.
    Money groupsTotal, balances;
    for (const EobCharge &charge : charges(claim)) {
        for (const LineResult &row : groups(charge.entry))
            groupsTotal += row.total();
        balances += CalculateBalance(charge);
    }
    return groupsTotal.isZero() || balances.isZero();
}

TransactionPaymentEntry::GroupForm TransactionPaymentEntry::formOf(const LineResult &row)
{
    GroupForm form;
    form.groupItem = groupItem(row.group.groupCode);
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        const AdjustmentReason &r = row.group.reasons[m];
        form.reason[m] = r.code;
        // A missing amount or unit count becomes empty text, which keeps it apart from a stored 0.
        form.amount[m] = r.amount ? entryamounts::formatCents(*r.amount) : QString();
        form.units[m] = r.units ? QString::number(*r.units) : QString();
    }
    return form;
}

TransactionPaymentEntry::GroupForm TransactionPaymentEntry::allowedPreset(const EobCharge &charge)
{
    // A charge of 120.00 with 80.00 allowed gives 40.00. Without an allowed amount the whole
    // 120.00 is used.
    return preset(QStringLiteral("CO"), QStringLiteral("45"),
                  entryamounts::formatCents((charge.amount - charge.allowedAmount.value_or(Money())).abs()));
}

TransactionPaymentEntry::GroupForm TransactionPaymentEntry::deductiblePreset(const EobCharge &charge, Money balance)
{
    Money amount = balance;
    // Only the first "P" adjustment decides. With a balance of 30.00 and a first "P" payment of
    // -20.00 the preset is 20.00; if that payment is zero, or there is no "P", it stays at 30.00.
    for (const EobAppliedAdjustment &a : appliedAdjustments(charge.entry)) {
        if (a.transactionType == QLatin1String("P")) {
            if (!a.paymentAmount.isZero())
                amount = a.paymentAmount.abs();
            break;
        }
    }
    return preset(QStringLiteral("PR"), QStringLiteral("1"), entryamounts::formatCents(amount));
}

TransactionPaymentEntry::GroupForm TransactionPaymentEntry::coInsurancePreset(Money balance)
{
    return preset(QStringLiteral("PR"), QStringLiteral("2"), entryamounts::formatCents(balance));
}

QStringList TransactionPaymentEntry::ValidateEntry(GroupForm &form)
{
    QStringList errors;
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        // The reason code decides whether a row counts. Without one, leftover amount and units are
        // cleared and cause no message.
        if (form.reason[m].trimmed().isEmpty()) {
            form.amount[m].clear();
            form.units[m].clear();
            continue;
        }
        const QString row = QStringLiteral("Reason %1 amount").arg(m + 1);
        const entryamounts::Checked amount = entryamounts::check(form.amount[m], row, false);
        // An empty amount passes the check without an error but also without a value, so it needs
        // its own message.
        if (!amount.error.isEmpty())
            errors << amount.error;
        else if (!amount.value)
            errors << row + QStringLiteral(": type the amount of reason code ") + form.reason[m].trimmed() + QLatin1Char('.');
        // Units are never refused: text that yields no value is replaced by "0", so a row with a
        // reason code leaves here with usable units.
        if (!entryamounts::checkUnits(form.units[m], QString()).value)
            form.units[m] = QStringLiteral("0");
    }
    return errors;
}

TransactionPaymentEntry::Saved TransactionPaymentEntry::SaveCAS(const EobCharge &charge, int uniqueId, GroupForm form)
{
    Saved saved;
    // Validation must come first. It works on this method's own copy of the form, and the
    // conversions below take the checked values without looking at errors again.
    saved.errors = ValidateEntry(form);
    if (!saved.errors.isEmpty())
        return saved;
    LineResult row;
    row.uniqueId = uniqueId;
    row.entry = charge.entry;
    row.chart = charge.chart;
    row.claim = charge.claim;
    // An empty group item gives an empty code, which is refused below for a new row.
    row.group.groupCode = form.groupItem.left(2);
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        const QString code = form.reason[m].trimmed();
        // A skipped row leaves its slot empty; later reasons keep their position and are not moved
        // up.
        if (code.isEmpty())
            continue;
        row.group.reasons[m] = {code, entryamounts::check(form.amount[m], QString(), false).value,
                                entryamounts::checkUnits(form.units[m], QString()).value};
    }
    PrimaryResultsStore store(db_);
    if (uniqueId > 0) {
        store.updateLine(row);
    } else {
        // Only a new row needs a group code and a first reason. An update is written with whatever
        // the form holds.
        if (row.group.groupCode.isEmpty() || row.group.reasons[0].code.isEmpty()) {
            saved.errors << QStringLiteral("Choose a group code and type the first reason code; nothing was saved.");
            return saved;
        }
        store.insertLine(row);
    }
    saved.written = true;
    return saved;
}

void TransactionPaymentEntry::deleteGroup(int uniqueId) { PrimaryResultsStore(db_).deleteLine(uniqueId); }

QStringList TransactionPaymentEntry::setAllowedAmount(int entry, const QString &text)
{
    // Empty text gives no error and no value, so the call below then stores "no allowed amount".
    const entryamounts::Checked allowed = entryamounts::check(text, QStringLiteral("Allowed Amount"), false);
    if (!allowed.error.isEmpty())
        return {allowed.error};
    PrimaryResultsStore(db_).setAllowedAmount(entry, allowed.value);
    return {};
}

// Example: a charge of 150.00, allowed 100.00, paid -70.00, with a "P" adjustment of -20.00. CO 45
// takes 50.00 and leaves 30.00, PR 1 takes 20.00 and leaves 10.00, and PR 2 takes the last 10.00.
QStringList TransactionPaymentEntry::bestGuess(int claim)
{
    QStringList errors;
    for (const EobCharge &charge : charges(claim)) {
        // Payments are negative, so "below zero" means the payer paid something. Charges that
        // already have a group are skipped, so entered groups are left alone and a second run does
        // not double the first one's.
        if (!(charge.insurance1AmountPaid < Money()) || !groups(charge.entry).empty())
            continue;
        const Money allowed = charge.allowedAmount.value_or(Money());
        if (allowed > Money() && charge.amount > allowed)
            errors << SaveCAS(charge, 0, allowedPreset(charge)).errors;
        // Every step works on this charge: once its balance is 0 it is explained and the guess moves on.
        Money balance = CalculateBalance(charge);
        const auto applied = appliedAdjustments(charge.entry);
        const bool deductible = std::any_of(applied.begin(), applied.end(),
                                            [](const EobAppliedAdjustment &a) { return a.transactionType == QLatin1String("P"); });
        // The test for a "P" adjustment is needed here because deductiblePreset falls back to the
        // whole balance when it finds none.
        if (!balance.isZero() && deductible) {
            errors << SaveCAS(charge, 0, deductiblePreset(charge, balance)).errors;
            // The row just saved changes the balance, so it is read again before the rest goes to
            // co-insurance.
            balance = CalculateBalance(charge);
        }
        // A negative balance means more was explained than was open; no row is added for it.
        if (balance > Money())
            errors << SaveCAS(charge, 0, coInsurancePreset(balance)).errors;
    }
    return errors;
}

TransactionPaymentEntry::ClaimLevel TransactionPaymentEntry::loadClaimLevel(int claim, const QString &chart)
{
    ClaimLevel level;
    const std::vector<ClaimResult> rows = PrimaryResultsStore(db_).claimRows(chart, claim);
    // Without a stored claim row the fields are prefilled from the payments, whose negative total
    // is shown as a positive amount. Nothing is written until saveClaimLevel.
    if (rows.empty()) {
        const EobChargeStore::ClaimPayments payments = EobChargeStore(db_).claimPayments(claim);
        level.payerAmount = entryamounts::format(payments.total.value_or(Money()).abs());
        level.adjudicationDate = payments.latest;
    } else {
        level.payerAmount = entryamounts::format(rows[0].payerAmountPaid.value_or(Money()));
        level.adjudicationDate = rows[0].adjudicationDate;
    }
    return level;
}

QStringList TransactionPaymentEntry::saveClaimLevel(int claim, const QString &chart, const ClaimLevel &values)
{
    const entryamounts::Checked amount = entryamounts::check(values.payerAmount, QStringLiteral("Payer Amount Paid"), false);
    if (!amount.error.isEmpty())
        return {amount.error};
    if (!amount.value)
        return {QStringLiteral("Payer Amount Paid: type the amount the primary payer paid.")};
    ClaimResult row;
    row.chart = chart;
    row.claim = claim;
    row.payerAmountPaid = amount.value;
    row.adjudicationDate = values.adjudicationDate;
    PrimaryResultsStore store(db_);
    // The row holds just the keys, the date and the payer's amount, which is why both branches
    // name those columns.
    if (store.claimRowCount(chart, claim) > 0)
        store.updateClaim(row, PrimaryResultsStore::ClaimColumns::DateAndPayerAmount);
    else
        store.insertClaim(row, PrimaryResultsStore::ClaimColumns::DateAndPayerAmount);
    return {};
}
