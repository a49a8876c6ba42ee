/*
 * Runs fixed SQL statements on the one practice connection that every method shares. Each method
 * prepares a query, binds its values by name and executes it before returning. The reads hand the
 * executed query to the caller, who steps through the rows, while the updates give back only the
 * number of rows affected. No method depends on another having run first.
 */
#include "core/data/ReceiverQueries.h"

using platform::db::Query;

Query ReceiverQueries::qryReceivers(const QString &programFile)
{
    // Without an ORDER BY the row order is up to the database. A caller can read only the columns
    // listed here.
    Query q(db_, QStringLiteral(
        R"(SELECT "Code", "Name", "Contact", "Comment", "Submitter ID 1", "Submitter ID 2", )"
        R"("Submitter Password 1", "Submitter Password 2", "Data Phone", "Dialing Prefix", "Dialing Suffix", )"
        R"("Transmission Mode", "Extra 1", "Extra 2", "Extra 3", "Extra 4", "Extra 5", "Extra 6" )"
        R"(FROM "MWECR" WHERE "Program File" = :prog)"));
    q.bind(QStringLiteral(":prog"), programFile).exec();
    return q;
}

Query ReceiverQueries::qryEDIReceiver(const QString &code)
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWECR" WHERE "Code" = :cod)"));
    q.bind(QStringLiteral(":cod"), code).exec();
    return q;
}

Query ReceiverQueries::qryPractice()
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWPRA")"));
    q.exec();
    return q;
}

Query ReceiverQueries::qryOptions()
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWOPT")"));
    q.exec();
    return q;
}

Query ReceiverQueries::qryOptionsBillCode()
{
    // The outer join keeps the options row even when its billing note code matches no procedure;
    // "Code 1" and "Type" are then null.
    Query q(db_, QStringLiteral(
        R"(SELECT o."Create Billing Notes", o."Billing Note Code", p."Code 1", p."Type" )"
        R"(FROM "MWOPT" o LEFT OUTER JOIN "MWPRO" p ON p."Code 1" = o."Billing Note Code")"));
    q.exec();
    return q;
}

Query ReceiverQueries::qryMWBSP()
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWBSP")"));
    q.exec();
    return q;
}

Query ReceiverQueries::qryLastCharge()
{
    // MAX without GROUP BY gives exactly one row, even when there are no charges. So next()
    // succeeding does not mean a charge exists: the caller has to test the date itself.
    Query q(db_, QStringLiteral(
        R"(SELECT MAX("Date From") AS "MaxDateFrom" FROM "MWTRN" WHERE "Transaction Type" = 'A')"));
    q.exec();
    return q;
}

int ReceiverQueries::updtV3(const QString &setTo, const QString &setFrom)
{
    Query q(db_, QStringLiteral(R"(UPDATE "MWECR" SET "Program File" = :setto WHERE "Program File" = :setfrom)"));
    q.bind(QStringLiteral(":setto"), setTo).bind(QStringLiteral(":setfrom"), setFrom).exec();
    return q.rowsAffected();
}

int ReceiverQueries::updtPPN_ow()
{
    // There is no WHERE, so carriers that already have an ID of their own lose it; updtPPN_now is
    // the variant that keeps such IDs.
    Query q(db_, QStringLiteral(R"(UPDATE "MWINS" SET "EMC Sub ID" = :ppn)"));
    q.bind(QStringLiteral(":ppn"), QString::fromLatin1(PpnSubId)).exec();
    return q.rowsAffected();
}

int ReceiverQueries::updtPPN_now()
{
    // Null needs its own test because comparing it with '' is never true in SQL. A second run
    // finds nothing left to fill and returns 0.
    Query q(db_, QStringLiteral(
        R"(UPDATE "MWINS" SET "EMC Sub ID" = :ppn WHERE "EMC Sub ID" IS NULL OR "EMC Sub ID" = '')"));
    q.bind(QStringLiteral(":ppn"), QString::fromLatin1(PpnSubId)).exec();
    return q.rowsAffected();
}

int ReceiverQueries::qryClaimPrimaryBillingDate(const QDate &from, const QDate &to, const QString &programFile)
{
    // One unit: every claim of the range goes back to "ready to send", or none does.
    platform::db::Transaction transaction(db_);
    // Both ends of the date range are included, and a range with its start after its end changes
    // nothing. EXISTS makes a claim with three due charges count once, not three times. Leaving
    // out claims already at '1' keeps them out of the returned count.
    Query q(db_, QStringLiteral(
        R"(UPDATE "MWCLA" SET "Claim Status 1" = '1' )"
        R"(WHERE "Claim Status 1" <> '1' )"
        R"(AND "Primary Billing Date" >= :bdat AND "Primary Billing Date" <= :edat )"
        R"(AND "Primary Billing Method" = 'E' )"
        R"(AND EXISTS (SELECT 1 FROM "MWTRN" t WHERE t."Claim Number" = "MWCLA"."Claim Number" )"
        R"(AND t."Transaction Type" <= 'D' AND t."Insurance 1 Responsible" = TRUE AND t."Insurance 1 Paid" = FALSE) )"
        R"(AND "EMC Receiver 1" IN (SELECT "Code" FROM "MWECR" WHERE "Program File" = :prog))"));
    q.bind(QStringLiteral(":bdat"), from).bind(QStringLiteral(":edat"), to).bind(QStringLiteral(":prog"), programFile).exec();
    const int changed = q.rowsAffected();
    transaction.commit();
    return changed;
}
