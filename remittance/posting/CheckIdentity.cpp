/*
 * Reduces a check number to a comparable key and uses it, together with the exact amount, to
 * recognise the same check under another posting.
 */
#include "remittance/posting/CheckIdentity.h"

#include <algorithm>

namespace posting {

QString CheckIdentity::keyOf(const QString &checkNumber)
{
    QString key;
    key.reserve(checkNumber.size());
    for (const QChar c : checkNumber) {
        if (c.isLetterOrNumber())
            key += c;
    }
    qsizetype zeros = 0;
    // Stops at the last character, so "000" becomes "0" and not the empty key that stands for no
    // number.
    while (zeros + 1 < key.size() && key.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return key.mid(zeros).toCaseFolded();
}

bool CheckIdentity::isCopy(int deposit, int payment, const QString &checkNumber, platform::Money depositAmount) const
{
    return !number.isEmpty() && deposit > 0 && depositAmount == amount && !ownEntries.contains(payment)
        && std::find(ownDeposits.begin(), ownDeposits.end(), deposit) == ownDeposits.end() && keyOf(checkNumber) == number;
}

}  // namespace posting
