#pragma once

#include "platform/Money.h"

#include <QString>

#include <vector>

namespace posting {

// What makes two deposits one check, however each copy of the remittance spelt it: the check number
// without the blanks around it and without regard to case, and the amount exactly. Neither the payment
// date (copies of one check carry different ones) nor the carrier row the payer was mapped to (one
// payer may have several) tells checks apart; where the practice holds payer IDs for both carriers,
// different IDs are different payers (the practice-wide check, PostingPracticeStore::depositsOfCheck).
struct CheckIdentity {
    QString number;           // as keyOf gives it; empty for a remittance without a check number
    platform::Money amount;
    // The deposits this remittance's own postings made: what they applied is not another copy's.
    std::vector<int> ownDeposits;

    static QString keyOf(const QString &checkNumber) { return checkNumber.trimmed().toUpper(); }

    // Whether a deposit with this check number and payment amount is this check, made by another copy.
    bool isCopy(int deposit, const QString &checkNumber, platform::Money depositAmount) const;
};

}  // namespace posting
