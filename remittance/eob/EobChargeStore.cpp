/*
 * Reads a claim's charges, and the payments and adjustments applied to them, from the practice
 * database. Charges and adjustments are rows of the same table, MWTRN, told apart by transaction
 * type, and MWPAX links one to the other. The charge queries share one column list and one row
 * reader, while the payment totals and dates come from the queries of ClaimLookups. Nothing is
 * kept between calls, so each answer reflects the database at that moment.
 */
#include "remittance/eob/EobChargeStore.h"

#include "core/data/ClaimLookups.h"
#include "platform/db/Query.h"

using platform::Money;
using platform::db::Query;

namespace {

// Ends with a space because the callers append their WHERE clause directly. readCharge fetches by
// column name, so a column added or renamed here has to be matched there, while the order is free.
const char *const kChargeColumns =
    R"(SELECT "Entry Number", "Date From", "Procedure Code", "Modifier 1", "Modifier 2", "Modifier 3", "Modifier 4", )"
    R"("Amount", "Allowed Amount", "Insurance 1 Amount Paid", "Adjustment Amount", "Insurance 1 Paid", "Insurance 2 Paid", )"
    R"("Transaction Type", "Chart Number", "Claim Number" FROM "MWTRN" )";

// The query must already stand on a row; the callers see to that with next().
EobCharge readCharge(const Query &q)
{
    EobCharge c;
    c.entry = q.integer(QStringLiteral("Entry Number"));
    c.dateFrom = q.date(QStringLiteral("Date From"));
    c.procedureCode = q.text(QStringLiteral("Procedure Code"));
    for (int i = 0; i < 4; ++i)
        c.modifiers[i] = q.text(QStringLiteral("Modifier %1").arg(i + 1));
    c.amount = q.money(QStringLiteral("Amount"));
    // Null is kept apart from zero here, so a charge with no allowed amount differs from one
    // allowed at 0.
    if (!q.isNull(QStringLiteral("Allowed Amount")))
        c.allowedAmount = q.money(QStringLiteral("Allowed Amount"));
    c.insurance1AmountPaid = q.money(QStringLiteral("Insurance 1 Amount Paid"));
    c.adjustmentAmount = q.money(QStringLiteral("Adjustment Amount"));
    c.insurance1Paid = q.flag(QStringLiteral("Insurance 1 Paid"));
    c.insurance2Paid = q.flag(QStringLiteral("Insurance 2 Paid"));
    c.transactionType = q.text(QStringLiteral("Transaction Type"));
    c.chart = q.text(QStringLiteral("Chart Number"));
    c.claim = q.integer(QStringLiteral("Claim Number"));
    return c;
}

}  // namespace

std::vector<EobCharge> EobChargeStore::charges(int claim)
{
    Query q(db_, QLatin1String(kChargeColumns)
                     + QStringLiteral(R"(WHERE "Claim Number" = :claim AND "Transaction Type" IN ('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H') )"
                                      R"(ORDER BY "Entry Number")"));
    q.bind(QStringLiteral(":claim"), claim).exec();
    std::vector<EobCharge> rows;
    while (q.next())
        rows.push_back(readCharge(q));
    return rows;
}

std::optional<EobCharge> EobChargeStore::charge(int entry)
{
    // There is no filter on the transaction type, unlike in charges(), so the entry number of a
    // payment or adjustment is found as well.
    Query q(db_, QLatin1String(kChargeColumns) + QStringLiteral(R"(WHERE "Entry Number" = :entry)"));
    q.bind(QStringLiteral(":entry"), entry).exec();
    if (!q.next())
        return std::nullopt;
    return readCharge(q);
}

std::vector<EobAppliedAdjustment> EobChargeStore::appliedAdjustments(int entry)
{
    // MWPAX holds one link per application: "Payment Reference" points to the adjustment's row in
    // MWTRN and "Charge Reference" to the charge. The columns of t therefore describe the
    // adjustment, not the charge. For an adjustment of -50 applied as -30 to this charge and -20
    // to another, "Amount" is -50 and "Payment Amount" is -30.
    Query q(db_, QStringLiteral(R"(SELECT t."Entry Number", t."Date From", t."Procedure Code", t."Description", t."Amount", )"
                                R"(x."Payment Amount", t."Chart Number", t."Case Number", t."Transaction Type" )"
                                R"(FROM "MWPAX" x JOIN "MWTRN" t ON t."Entry Number" = x."Payment Reference" )"
                                R"(WHERE x."Charge Reference" = :entry AND x."Who Paid" = '1' )"
                                R"(AND t."Transaction Type" IN ('P', 'T', 'U', 'V') ORDER BY t."Entry Number")"));
    q.bind(QStringLiteral(":entry"), entry).exec();
    std::vector<EobAppliedAdjustment> rows;
    while (q.next()) {
        EobAppliedAdjustment a;
        a.entry = q.integer(QStringLiteral("Entry Number"));
        a.dateFrom = q.date(QStringLiteral("Date From"));
        a.procedureCode = q.text(QStringLiteral("Procedure Code"));
        a.description = q.text(QStringLiteral("Description"));
        a.amount = q.money(QStringLiteral("Amount"));
        a.paymentAmount = q.money(QStringLiteral("Payment Amount"));
        a.chart = q.text(QStringLiteral("Chart Number"));
        a.caseNumber = q.integer(QStringLiteral("Case Number"));
        a.transactionType = q.text(QStringLiteral("Transaction Type"));
        rows.push_back(std::move(a));
    }
    return rows;
}

Money EobChargeStore::primaryPaymentTotal(int entry)
{
    // The lookup's query is stepped without an exec() here, unlike the queries built in this
    // class.
    Query q = ClaimLookups(db_).qryPrimPayDetail(entry);
    return q.next() ? q.money(QStringLiteral("Total")) : Money();
}

EobChargeStore::ClaimPayments EobChargeStore::claimPayments(int claim)
{
    ClaimPayments p;
    ClaimLookups lookups(db_);
    Query total = lookups.qryPaytotal(claim);
    // A missing row and a null total both leave the total empty. ClaimPaymentEntry::load depends
    // on this to tell a claim without payments, which keeps its stored amount, from payments that
    // add up to zero.
    if (total.next() && !total.isNull(QStringLiteral("total")))
        p.total = total.money(QStringLiteral("total"));
    Query dates = lookups.qryAdjDate(claim);
    while (dates.next()) {
        const QDate d = dates.date(QStringLiteral("Date From"));
        // The last valid date read wins and dates are not compared, so the result is the latest
        // only as long as qryAdjDate delivers its rows in ascending order. Invalid dates are
        // passed over and do not erase an earlier one.
        if (d.isValid())
            p.latest = d;
    }
    return p;
}
