#pragma once

#include "platform/Money.h"

#include <QString>

#include <optional>

// How the EOB entry windows read and show typed amounts. An amount is digits with at most one point
// and at most two digits after it; a minus sign in front only where the field takes negative amounts.
// A typed amount that breaks the rule is refused with a message naming the field; it is never
// stored as another amount.
namespace entryamounts {

// The text is an amount with at most two decimals (a leading minus allowed).
bool ValidateCurr(const QString &text);

struct Checked {
    std::optional<platform::Money> value;   // empty when the text was empty
    QString error;                           // why the text was refused; empty when accepted
};
// Reads a typed amount of the field `caption`; an empty text is no amount.
Checked check(const QString &text, const QString &caption, bool allowNegative);

// Units: a whole number, or nothing.
struct CheckedUnits {
    std::optional<int> value;
    QString error;
};
CheckedUnits checkUnits(const QString &text, const QString &caption);

// At most two decimals, trailing zeros and point left out, zero as "0", the sign kept: 12.5, -3, 0.
QString format(platform::Money amount);
// A rate (the reimbursement rate): up to four decimals, trailing zeros left out.
QString formatRate(double value);
// A typed rate: a number with at most four decimals.
struct CheckedRate {
    std::optional<double> value;
    QString error;
};
CheckedRate checkRate(const QString &text, const QString &caption);
// Two decimals always, the sign kept: 12.50, -5.00.
QString formatCents(platform::Money amount);

// Rounded to whole cents, a half cent to the even cent.
platform::Money roundHalfEven(platform::Money amount);

}  // namespace entryamounts
