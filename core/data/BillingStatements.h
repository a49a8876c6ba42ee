#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The data module's statements that mark the claims of a sent file billed in the practice
// database: claim statuses, batch numbers, billing dates, submission counts, billed-to-insured
// flags and billing notes. The caller runs one claim's statements inside one transaction.
class BillingStatements {
public:
    explicit BillingStatements(platform::db::Connection &practice) : db_(practice) {}

    // The billing of the claim's primary (insurance 1) or secondary (insurance 2) carrier.
    enum class Carrier { Primary, Secondary };

    // One billing-note transaction (MWTRN row) written for a billed claim.
    struct BillingNote {
        QString chart;
        int caseNumber = 0;
        QDate dateFrom, dateTo;
        QString procedureCode;
        QString description;
        QString transactionType;
        QString attendingProvider;
        QDate dateCreated;
        QDateTime dateModified;
        int claim = 0;
        QString documentNumber;
    };

    // "Claim Status", "Batch Number", billing date of the carrier set; its submission count + 1.
    int updtClaimStatus(int claim, const QString &status, int batch, const QDate &date);
    int updtClaimStatus2(int claim, const QString &status, int batch, const QDate &date);
    // `Batch1` / `Batch2`: the highest batch number used so far (null when none).
    platform::db::Query qryLastBatch1();
    platform::db::Query qryLastBatch2();
    // The claim's charges (type <= "D") that the carrier owes and has not paid: billed to it.
    int updtTrnDate1(int claim);
    int updtTrnDate2(int claim);
    // "Initial Billing Date 1" (or 2) of the claim, where it is still null.
    int updtInitBillDate1(int claim, const QDate &date);
    int updtInitBillDate2(int claim, const QDate &date);
    // Every null submission count of the carrier ("Primary Submission Count" or
    // "Secondary Submission Cnt") becomes 0.
    int updtClmNull(Carrier carrier);
    // Inserts the billing note.
    void updtBillNotes(const BillingNote &note);
    // The carrier's "Claim Status" of the claim becomes `to` where it is `from` (a claim put on hold
    // while nobody knows whether the clearinghouse has it, and taken off hold again).
    int changeClaimStatus(Carrier carrier, int claim, const QString &from, const QString &to);

private:
    int updateClaimStatus(Carrier carrier, int claim, const QString &status, int batch, const QDate &date);
    int updateTrnDate(Carrier carrier, int claim);
    int updateInitBillDate(Carrier carrier, int claim, const QDate &date);

    platform::db::Connection &db_;
};
