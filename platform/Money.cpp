/*
 * Converts amounts between text, doubles, database values and a whole number of ten-thousandths.
 * Database values go through parse(), fromDouble() or a plain multiplication, depending on their
 * type; all text output goes through formatMoney(). Rounding to cents and to fewer decimals shares
 * one integer division, so both treat halves alike.
 */
#include "platform/Money.h"
#include "platform/MoneyText.h"

#include <cmath>

namespace platform {

namespace {

// Divides by a power of ten, rounding half away from zero.
std::int64_t divideRounded(std::int64_t value, std::int64_t divisor)
{
    // Division truncates toward zero and the remainder takes the sign of the value. The direction
    // comes from the value because the quotient may be 0: -50 by 100 gives 0, remainder -50, and
    // rounds to -1.
    const std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return q + (value < 0 ? -1 : 1);
    return q;
}

}  // namespace

std::optional<Money> Money::parse(const QString &input)
{
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
    }
    // The dollar sign is looked for after the sign, so "-$7" is read and "$-7" is refused.
    if (text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    if (text.isEmpty())
        return std::nullopt;

    std::int64_t whole = 0;
    std::int64_t fraction = 0;   // in 10^-digits
    int fractionDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    int extraDigit = -1;         // the fifth decimal, for rounding
    for (QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong number.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        seenDigit = true;
        const int d = c.unicode() - '0';
        if (!seenPoint) {
            // The bound is tested before the next digit is added, and leaves room for the scaling,
            // the fraction and the rounding unit below.
            if (whole > (INT64_MAX / Scale - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + d;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        } else if (extraDigit < 0) {
            // The fifth decimal alone decides the rounding: 0.00005 becomes one unit, 0.00004999
            // none.
            extraDigit = d;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    // Fills up to four places: in "12.5" the fraction 5 becomes 5000, giving 125000 units.
    while (fractionDigits < 4) {
        fraction *= 10;
        ++fractionDigits;
    }
    std::int64_t units = whole * Scale + fraction;
    if (extraDigit >= 5)
        ++units;
    // The sign is applied after rounding, so negative amounts also round away from zero.
    return fromUnits(negative ? -units : units);
}

Money Money::fromDouble(double value)
{
    const double scaled = std::round(value * Scale);
    // 2^63 is the first double beyond what an int64 holds.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        throw MoneyOverflow();
    return fromUnits(static_cast<std::int64_t>(scaled));
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromUnits(value.toLongLong()) * Scale;
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        if (auto parsed = parse(value.toString()))
            return *parsed;
        // Text that is no amount reads as zero, without an error.
        return {};
    }
}

QVariant Money::toVariant() const
{
    return format(4);
}

Money Money::roundedToCents() const
{
    // 12.505 is 125050 units, which divides to 1251 cents and returns as 125100.
    return fromUnits(divideRounded(units_, 100) * 100);
}

QString Money::format(int decimals) const
{
    char buffer[32];
    const char *at = formatMoney(*this, buffer, decimals);
    return QString::fromLatin1(at, qsizetype(buffer + sizeof buffer - at));
}

char *formatMoney(Money amount, char (&buffer)[32], int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    std::int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    // Rounding comes first, so a carry reaches the whole part: 9.999 at two decimals is 99990
    // units, becomes 1000 and prints as "10.00".
    const std::int64_t scaled = divideRounded(amount.units(), divisor);
    // Digits written backwards into the buffer: amounts are formatted for every value stored.
    std::uint64_t rest = scaled < 0 ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
    char *at = buffer + sizeof buffer;
    for (int i = 0; i < decimals; ++i, rest /= 10)
        *--at = char('0' + rest % 10);
    if (decimals > 0)
        *--at = '.';
    // Runs at least once, so amounts below one get their leading zero, as in "0.50".
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    // The sign is that of the rounded number, so -0.001 at two decimals prints "0.00" without a
    // minus.
    if (scaled < 0)
        *--at = '-';
    return at;
}

}  // namespace platform
