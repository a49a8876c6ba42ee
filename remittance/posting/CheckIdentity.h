#pragma once

#include "platform/Money.h"

#include <QSet>
#include <QString>

#include <vector>

namespace posting {

// What makes two deposits one check, however each copy of the remittance or the clerk spelt it: the
// check number as keyOf gives it, and the amount exactly. Neither the payment date (copies of one check
// carry different ones) nor the carrier row the payer was mapped to tells checks apart. Which deposit a
// check goes into is decided from these by DepositChoice.
struct CheckIdentity {
    QString number;           // as keyOf gives it; empty for a remittance without a check number
    platform::Money amount;
    // The deposits this remittance's own postings made, and the transactions they wrote: what they
    // applied is not another copy's.
    std::vector<int> ownDeposits;
    QSet<int> ownEntries;

    // The one key of a check number, compared in C++ only (never by the engines' string functions,
    // which differ): its letters and digits without regard to case, blanks and punctuation left out,
    // and leading zeros dropped, so that "0012345", "12345", "12 345", "12-345" and "12.345" are one
    // check. Empty for a number without a letter or digit.
    static QString keyOf(const QString &checkNumber);

    // Whether a payment of a deposit with this check number and payment amount is this check's,
    // applied by another copy of it or by hand: not one of the remittance's own deposits or
    // transactions.
    bool isCopy(int deposit, int payment, const QString &checkNumber, platform::Money depositAmount) const;
};

}  // namespace posting
