#include "core/data/BillingStatements.h"

using platform::db::Query;

namespace {

// The columns of one carrier's billing; program constants, never input.
struct CarrierColumns {
    const char *status, *batch, *billingDate, *submissionCount, *initialBillingDate, *responsible, *paid, *billed;
};

const CarrierColumns &columnsOf(BillingStatements::Carrier carrier)
{
    static const CarrierColumns primary{"Claim Status 1", "Batch Number 1", "Primary Billing Date",
                                        "Primary Submission Count", "Initial Billing Date 1",
                                        "Insurance 1 Responsible", "Insurance 1 Paid", "Billed To Insured 1"};
    static const CarrierColumns secondary{"Claim Status 2", "Batch Number 2", "Secondary Billing Date",
                                          "Secondary Submission Cnt", "Initial Billing Date 2",
                                          "Insurance 2 Responsible", "Insurance 2 Paid", "Billed To Insured 2"};
    return carrier == BillingStatements::Carrier::Primary ? primary : secondary;
}

QString col(const char *name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

}  // namespace

int BillingStatements::updateClaimStatus(Carrier carrier, int claim, const QString &status, int batch, const QDate &date)
{
    const CarrierColumns &c = columnsOf(carrier);
    Query q(db_, QStringLiteral(R"(UPDATE "MWCLA" SET %1 = :insstat, %2 = :batch, %3 = :dat, %4 = COALESCE(%4, 0) + 1 )"
                                R"(WHERE "Claim Number" = :clm)")
                     .arg(col(c.status), col(c.batch), col(c.billingDate), col(c.submissionCount)));
    q.bind(QStringLiteral(":insstat"), status)
        .bind(QStringLiteral(":batch"), batch)
        .bind(QStringLiteral(":dat"), date)
        .bind(QStringLiteral(":clm"), claim)
        .exec();
    return q.rowsAffected();
}

int BillingStatements::changeClaimStatus(Carrier carrier, int claim, const QString &from, const QString &to)
{
    const CarrierColumns &c = columnsOf(carrier);
    Query q(db_, QStringLiteral(R"(UPDATE "MWCLA" SET %1 = :to WHERE "Claim Number" = :clm AND %1 = :from)")
                     .arg(col(c.status)));
    q.bind(QStringLiteral(":to"), to).bind(QStringLiteral(":clm"), claim).bind(QStringLiteral(":from"), from).exec();
    return q.rowsAffected();
}

int BillingStatements::updtClaimStatus(int claim, const QString &status, int batch, const QDate &date)
{
    return updateClaimStatus(Carrier::Primary, claim, status, batch, date);
}

int BillingStatements::updtClaimStatus2(int claim, const QString &status, int batch, const QDate &date)
{
    return updateClaimStatus(Carrier::Secondary, claim, status, batch, date);
}

Query BillingStatements::qryLastBatch1()
{
    Query q(db_, QStringLiteral(R"(SELECT MAX("Batch Number 1") AS "Batch1" FROM "MWCLA")"));
    q.exec();
    return q;
}

Query BillingStatements::qryLastBatch2()
{
    Query q(db_, QStringLiteral(R"(SELECT MAX("Batch Number 2") AS "Batch2" FROM "MWCLA")"));
    q.exec();
    return q;
}

int BillingStatements::updateTrnDate(Carrier carrier, int claim)
{
    const CarrierColumns &c = columnsOf(carrier);
    Query q(db_, QStringLiteral(R"(UPDATE "MWTRN" SET %1 = TRUE WHERE "Claim Number" = :clm AND "Transaction Type" <= 'D' )"
                                R"(AND %2 = TRUE AND %3 = FALSE)")
                     .arg(col(c.billed), col(c.responsible), col(c.paid)));
    q.bind(QStringLiteral(":clm"), claim).exec();
    return q.rowsAffected();
}

int BillingStatements::updtTrnDate1(int claim)
{
    return updateTrnDate(Carrier::Primary, claim);
}

int BillingStatements::updtTrnDate2(int claim)
{
    return updateTrnDate(Carrier::Secondary, claim);
}

int BillingStatements::updateInitBillDate(Carrier carrier, int claim, const QDate &date)
{
    const QString column = col(columnsOf(carrier).initialBillingDate);
    Query q(db_, QStringLiteral(R"(UPDATE "MWCLA" SET %1 = :dat WHERE "Claim Number" = :clm AND %1 IS NULL)").arg(column));
    q.bind(QStringLiteral(":dat"), date).bind(QStringLiteral(":clm"), claim).exec();
    return q.rowsAffected();
}

int BillingStatements::updtInitBillDate1(int claim, const QDate &date)
{
    return updateInitBillDate(Carrier::Primary, claim, date);
}

int BillingStatements::updtInitBillDate2(int claim, const QDate &date)
{
    return updateInitBillDate(Carrier::Secondary, claim, date);
}

int BillingStatements::updtClmNull(Carrier carrier)
{
    const QString column = col(columnsOf(carrier).submissionCount);
    Query q(db_, QStringLiteral(R"(UPDATE "MWCLA" SET %1 = 0 WHERE %1 IS NULL)").arg(column));
    q.exec();
    return q.rowsAffected();
}

void BillingStatements::updtBillNotes(const BillingNote &note)
{
    Query(db_, QStringLiteral(
              R"(INSERT INTO "MWTRN" ("Chart Number", "Case Number", "Date From", "Date To", "Procedure Code", )"
              R"("Description", "Transaction Type", "Attending Provider", "Units", "Date Created", "Date Modified", )"
              R"("Claim Number", "Document Number", )"
              R"("Accept Assignment 1", "Accept Assignment 2", "Accept Assignment 3", )"
              R"("Billed To Insured 1", "Billed To Insured 2", "Billed To Insured 3", "Attorney Paid", "Guarantor Paid", )"
              R"("Insurance 1 Paid", "Insurance 2 Paid", "Insurance 3 Paid", )"
              R"("Insurance 1 Responsible", "Insurance 2 Responsible", "Insurance 3 Responsible", )"
              R"("Guarantor Responsible", "Attorney Responsible", "Claim Item Rejected", )"
              R"("Visit Number", "Visit Total in Series", "Diagnosis 1", "Diagnosis 2", "Diagnosis 3", "Diagnosis 4", )"
              R"("Documentation Type", "Deposit ID", "CC Entry Number", "Insurance 1 Amount Paid", "Insurance 2 Amount Paid", )"
              R"("Insurance 3 Amount Paid", "Guarantor Amount Paid", "Attorney Amount Paid", "Adjustment Amount", )"
              R"("Minutes", "Amount", "Allowed Amount", "Unapplied Amount", "Price Indicator") )"
              R"(VALUES (:Chart, :Cas, :fromdat, :todat, :code, :dsc, :typ, :prv, 1, :createdat, :nowtime, :clm, :docnum, )"
              R"(FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, )"
              R"(FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, 0, 0, FALSE, FALSE, FALSE, FALSE, )"
              R"('T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A'))"))
        .bind(QStringLiteral(":Chart"), note.chart)
        .bind(QStringLiteral(":Cas"), note.caseNumber)
        .bind(QStringLiteral(":fromdat"), note.dateFrom)
        .bind(QStringLiteral(":todat"), note.dateTo)
        .bind(QStringLiteral(":code"), note.procedureCode)
        .bind(QStringLiteral(":dsc"), note.description)
        .bind(QStringLiteral(":typ"), note.transactionType)
        .bind(QStringLiteral(":prv"), note.attendingProvider)
        .bind(QStringLiteral(":createdat"), note.dateCreated)
        .bind(QStringLiteral(":nowtime"), note.dateModified)
        .bind(QStringLiteral(":clm"), note.claim)
        .bind(QStringLiteral(":docnum"), note.documentNumber)
        .exec();
}
