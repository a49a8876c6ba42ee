#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A charge of the practice (an MWTRN row of a transaction type A to H, or any row read by its entry
// number), as far as the review compares it with a remitted service line.
struct EraPracticeCharge {
    int entryNumber = 0;
    QString chartNumber;
    int claimNumber = 0;
    QDate dateFrom;
    QString procedureCode;
    QString transactionType;
    platform::Money amount;
    std::array<bool, 3> insurancePaid{};   // "Insurance 1 Paid" … "Insurance 3 Paid"
};

// What the review reads of the practice database. EraReviewPracticeStore reads it with bound
// parameters; every question is about one remittance's insurance carrier, chart, claim or charge.
class EraReviewPractice {
public:
    virtual ~EraReviewPractice() = default;

    virtual bool patientExists(const QString &chart) = 0;
    // The charge of that entry number, of any transaction type; none when there is no such entry.
    virtual std::optional<EraPracticeCharge> charge(int entryNumber) = 0;
    // The charges (types A to H) of the chart on that date whose procedure code begins with
    // `procedure` (its first five characters equal it); with `modifier`, only those whose
    // "Modifier 1" equals it.
    virtual std::vector<EraPracticeCharge> chargesOn(const QString &chart, const QDate &date, const QString &procedure,
                                                     const std::optional<QString> &modifier) = 0;
    // The payer identifiers of the claim's carriers 1, 2 and 3 (empty where the claim has none).
    virtual std::array<QString, 3> claimPayerIds(int claimNumber) = 0;
    // Whether a payment (or, with `adjustmentsOnly`, an adjustment: any type but 'I') of
    // `appliedAmount` (as the practice keeps it: negative) by payer sequence `whoPaid` is applied to
    // the charge.
    virtual bool applicationExists(int chargeEntry, platform::Money appliedAmount, const QString &whoPaid,
                                   bool adjustmentsOnly) = 0;
};

// The remittance's insurance carrier as the practice knows it.
struct EraReviewCarrier {
    QString code;
    QString payerId;        // "PrimaryClaimsPayerID" from data version 27 on, else "EMC Payor Number"
    QString writeOffCode;   // "Default Write Off Code"
};
