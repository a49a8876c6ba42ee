/*
 * Reads digits into an int by hand and refuses anything else, so callers can tell bad text from
 * zero.
 */
#include "reports/rejections/ClaimPosting.h"

namespace rejections {

std::optional<int> numberOf(const QString &text)
{
    constexpr int MaxDigits = 9;
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    int significant = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Leading zeros do not count: "0000000012" has ten digits but only two significant ones.
        if (value > 0 || c != QLatin1Char('0'))
            ++significant;
        if (significant > MaxDigits)
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace rejections
