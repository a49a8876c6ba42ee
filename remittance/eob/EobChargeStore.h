#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// A charge of a claim as Transaction Payment Detail shows it.
struct EobCharge {
    int entry = 0;
    QDate dateFrom;
    QString procedureCode;
    QString modifiers[4];
    platform::Money amount;
    std::optional<platform::Money> allowedAmount;
    platform::Money insurance1AmountPaid;
    platform::Money adjustmentAmount;
    bool insurance1Paid = false;
    bool insurance2Paid = false;
    QString transactionType;
    QString chart;
    int claim = 0;
};

// A primary payer's adjustment (type P, T, U or V) applied to a charge.
struct EobAppliedAdjustment {
    int entry = 0;
    QDate dateFrom;
    QString procedureCode;
    QString description;
    platform::Money amount;
    platform::Money paymentAmount;
    QString chart;
    int caseNumber = 0;
    QString transactionType;
};

// The SQL of the charges and payments that the EOB entry windows read. Throws platform::db::Error.
class EobChargeStore {
public:
    explicit EobChargeStore(platform::db::Connection &practice) : db_(practice) {}

    // The claim's transactions of type A to H, by entry number.
    std::vector<EobCharge> charges(int claim);
    std::optional<EobCharge> charge(int entry);
    // The primary payer's adjustments applied to the charge, by entry number.
    std::vector<EobAppliedAdjustment> appliedAdjustments(int entry);
    // The primary insurance payments applied to the charge (negative), 0 when none.
    platform::Money primaryPaymentTotal(int entry);
    // The primary insurance payments applied to the claim's charges (null when none) and the date of
    // the latest of them.
    struct ClaimPayments {
        std::optional<platform::Money> total;
        std::optional<QDate> latest;
    };
    ClaimPayments claimPayments(int claim);

private:
    platform::db::Connection &db_;
};
