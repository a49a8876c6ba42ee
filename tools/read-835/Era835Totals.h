#pragma once

#include "remittance/era/Era835.h"

#include <QString>

// The counts and money totals of one remittance as read-835 prints them: claims, lines, adjustment
// triples and provider adjustment pairs, and the sums of their amounts, exact. Rows are added batch by
// batch as the reader hands them on.
class Era835Totals {
public:
    // Throws platform::MoneyOverflow when a sum goes beyond what Money holds.
    void add(const Era835Remittance &batch);

    // One JSON object on one line; `set` is the ST02 of the transaction set.
    QString json(const QString &set) const;

private:
    int claims_ = 0, lines_ = 0, claimAdjustments_ = 0, lineAdjustments_ = 0, providerAdjustments_ = 0;
    platform::Money payment_, charged_, paid_, lineCharged_, linePaid_, claimAdjusted_, lineAdjusted_, providerAdjusted_;
};

// An amount as exact decimal text: at least two decimals, more only when the amount has them.
QString ExactAmount(platform::Money amount);
