#include "platform/report/DisplayMask.h"

#include "platform/Money.h"
#include "platform/YesNo.h"
#include "platform/db/Values.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace report {
namespace {

bool isDateMask(const QString &mask)
{
    for (QChar c : mask) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y'))
            return true;
    }
    return false;
}

QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return platform::db::values::date(value);
}

QString formatDate(const QVariant &value, const QString &mask)
{
    const QDate date = dateOf(value);
    if (!date.isValid())
        return {};
    // The mask's letters in lower case are the day, month and year of the date.
    QString qtFormat = mask.toLower();
    qtFormat.replace(QLatin1String("mm"), QLatin1String("MM"));
    return date.toString(qtFormat);
}

QString group(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString formatNumber(const QVariant &value, const QString &mask)
{
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? mask : mask.left(point);
    const int decimals = point < 0 ? 0 : int(mask.mid(point + 1).count(QLatin1Char('0')));

    const platform::Money amount = platform::Money::fromVariant(value);
    QString text = amount.abs().format(decimals);
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    const QString fraction = decimals > 0 ? text.section(QLatin1Char('.'), 1, 1) : QString();
    if (whole == QLatin1String("0") && !integerPart.contains(QLatin1Char('0')))
        whole.clear();
    else if (integerPart.contains(QLatin1Char(',')))
        whole = group(whole);
    // Rounding may leave nothing to show but zeros: no minus sign then.
    const bool negative = amount.isNegative()
        && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    text = (negative ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        text += QLatin1Char('.') + fraction;
    return text;
}

}  // namespace

QString formatValue(const QVariant &value, const QString &mask)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (!mask.isEmpty())
        return isDateMask(mask) ? formatDate(value, mask) : formatNumber(value, mask);

    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return formatDate(value, QStringLiteral("mm/dd/yyyy"));
    case QMetaType::Bool:
        return platform::yesNo(value.toBool());
    default:
        return platform::db::values::text(value);
    }
}

}  // namespace report
