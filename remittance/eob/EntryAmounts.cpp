/*
 * Turns typed texts into amounts, rates and units, and values back into texts. The checks trim the
 * text, take a blank as no value, and otherwise return either a value or a message that starts
 * with the field's caption. The amount and rate formatters keep to the number of decimals that the
 * matching check accepts, so a text shown in a form can be saved again unchanged.
 */
#include "remittance/eob/EntryAmounts.h"

#include <QRegularExpression>

using platform::Money;

namespace entryamounts {

namespace {

// Accepts "12", "12." and ".5", but not a lone point, a plus sign or "1,200".
bool isWellFormed(const QString &text, bool allowNegative)
{
    static const QRegularExpression signedAmount(QStringLiteral(R"(^-?(\d+(\.\d*)?|\.\d+)$)"));
    static const QRegularExpression unsignedAmount(QStringLiteral(R"(^(\d+(\.\d*)?|\.\d+)$)"));
    return (allowNegative ? signedAmount : unsignedAmount).match(text).hasMatch();
}

// Counts the digits as typed, trailing zeros included: "12." gives 0, "12.50" gives 2, and "1.500"
// gives 3 and is refused as an amount.
int decimals(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

}  // namespace

bool ValidateCurr(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && isWellFormed(t, true) && decimals(t) <= 2 && Money::parse(t).has_value();
}

Checked check(const QString &text, const QString &caption, bool allowNegative)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The minus sign is let through here even where it is not allowed, so that "-5" gets the
    // message about the sign further down and not "is not an amount".
    if (!isWellFormed(t, true) || !Money::parse(t))
        return {std::nullopt, QStringLiteral("%1: \"%2\" is not an amount.").arg(caption, t)};
    if (decimals(t) > 2)
        return {std::nullopt, QStringLiteral("%1: \"%2\" has more than two digits after the point; type dollars and cents.").arg(caption, t)};
    if (!allowNegative && t.startsWith(QLatin1Char('-')))
        return {std::nullopt, QStringLiteral("%1: \"%2\" is negative; type the amount without a minus sign.").arg(caption, t)};
    return {Money::parse(t), QString()};
}

CheckedUnits checkUnits(const QString &text, const QString &caption)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    // The conversion also fails for "2.5" and for numbers beyond the range of int. A negative
    // whole number passes.
    const int value = t.toInt(&ok);
    if (!ok)
        return {std::nullopt, QStringLiteral("%1: \"%2\" is not a whole number of units.").arg(caption, t)};
    return {value, QString()};
}

QString format(Money amount)
{
    QString text = amount.roundedToCents().format(2);
    // "12.50" becomes "12.5", and "10.00" becomes "10." and then "10": the loop stops at the
    // point, so the zeros of the whole part survive.
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString formatRate(double value)
{
    // Going through Money with four decimals keeps binary noise of the double out of the text: 0.8
    // becomes "0.8000" and then "0.8".
    QString text = Money::fromDouble(value).format(4);
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

CheckedRate checkRate(const QString &text, const QString &caption)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (!isWellFormed(t, true) || !Money::parse(t))
        return {std::nullopt, QStringLiteral("%1: \"%2\" is not a number.").arg(caption, t)};
    if (decimals(t) > 4)
        return {std::nullopt, QStringLiteral("%1: \"%2\" has more than four digits after the point.").arg(caption, t)};
    return {Money::parse(t)->toDouble(), QString()};
}

QString formatCents(Money amount) { return amount.format(2); }

Money roundHalfEven(Money amount)
{
    constexpr std::int64_t cent = Money::Scale / 100;
    const std::int64_t units = amount.units();
    // The division cuts towards zero, so the step below goes away from zero, down for a negative
    // amount.
    std::int64_t whole = units / cent;
    const std::int64_t rest = units % cent;   // same sign as units
    const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
    // Doubling the rest finds an exact half without a fraction. 2.345 is 234 cents and a half; 234
    // is even, so it stays 2.34. 2.355 has the odd 235 and becomes 2.36, and -2.355 becomes -2.36.
    if (twice > cent || (twice == cent && whole % 2 != 0))
        whole += units < 0 ? -1 : 1;
    return Money::fromCents(whole);
}

}  // namespace entryamounts
