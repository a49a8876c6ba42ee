/*
 * Reads values that come back from a query as text, dates and flags, and prepares values going in:
 * it tells which count as NULL and writes dates and text into a byte buffer. The reading side
 * accepts a typed variant as well as its text form, since a column may arrive as either. On the
 * writing side the quick paths handle four-digit years and plain ASCII, and what they decline is
 * left to Qt.
 */
#include "platform/db/Values.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <iterator>

namespace platform::db::values {

QString text(const QVariant &value)
{
    QString s = value.toString();
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    s.truncate(end);
    return s;
}

QDate date(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Ten characters are enough for the date, so "2024-03-05T10:20:00" gives 5 March 2024; text
    // that does not parse gives an invalid date.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

bool flag(const QVariant &value)
{
    if (value.isNull())
        return false;
    // Text is judged here because QVariant::toBool takes nearly any non-empty string as true, "F"
    // and "N" among them.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
            || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    }
    return value.toBool();
}

std::optional<QDate> isoDateOf(const char *text, qsizetype size)
{
    // The size is tested first, so the text needs no terminating zero; whatever follows the tenth
    // character is ignored.
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int digits[8];
    int n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        digits[n++] = text[i] - '0';
    }
    // Digits that form no real day, such as 2023-02-30, give an invalid QDate, not an empty
    // optional.
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                 digits[6] * 10 + digits[7]);
}

bool goesInAsNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    // In Qt 6 a variant holding a null string or date is not itself null, so the content is asked.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(value.constData())->isNull();
    default:
        return false;
    }
}

namespace {

// The proleptic Gregorian date of a Julian day, as QDate reads it for years after 0, by whole numbers
// alone (the days since 1 March of year 0, counted in 400-year eras) instead of Qt's calendar.
void gregorianDate(qint64 julianDay, qint64 &year, int &month, int &day)
{
    const qint64 days = julianDay - 1721120;
    // Rounds down for days before the start: -1 falls in era -1 as its last day, 146096.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 ofEra = days - era * 146097;
    // Taking out the leap days lets 365 divide evenly: Julian day 2440588 is day 135080 of era 4,
    // year 369 of it.
    const qint64 yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
    const qint64 ofYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March have 153 days. Day 306 gives month 10, January, which belongs to the
    // next calendar year: 1 January 1970.
    const qint64 fromMarch = (5 * ofYear + 2) / 153;
    day = int(ofYear - (153 * fromMarch + 2) / 5 + 1);
    month = int(fromMarch < 10 ? fromMarch + 3 : fromMarch - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

bool isoDate(const QDate &date, char (&out)[10])
{
    qint64 year = 0;
    int month = 0, day = 0;
    if (date.isValid()) {
        gregorianDate(date.toJulianDay(), year, month, day);
        // Qt has no year 0, so earlier years are left to its own formatting.
        if (year < 1)
            return false;
    } else {
        // Qt's parts of an invalid date: all 0.
        int y = 0;
        date.getDate(&y, &month, &day);
        year = y;
    }
    if (year < 0 || year > 9999)
        return false;
    const char text[10] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                           char('0' + year % 10), '-', char('0' + month / 10), char('0' + month % 10), '-',
                           char('0' + day / 10), char('0' + day % 10)};
    std::copy(std::begin(text), std::end(text), std::begin(out));
    return true;
}

void appendIsoDate(std::string &out, const QDate &date)
{
    char text[10];
    if (isoDate(date, text))
        out.append(text, sizeof text);
    else
        out += date.toString(Qt::ISODate).toLatin1().toStdString();
}

void appendUtf8(std::string &out, QStringView text)
{
    // Plain ASCII is narrowed in one pass the compiler can vectorize; any other character sends the
    // whole text through Qt's encoder.
    const std::size_t start = out.size();
    const std::size_t size = std::size_t(text.size());
    out.resize(start + size);
    const char16_t *from = text.utf16();
    char *to = out.data() + start;
    char16_t seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        seen |= from[i];
        to[i] = char(from[i]);
    }
    // A bit at 0x80 or above shows some unit was not ASCII; the narrowed bytes are then dropped,
    // keeping what `out` held before.
    if (seen >= 0x80) {
        const QByteArray utf8 = text.toUtf8();
        out.resize(start);
        out.append(utf8.constData(), std::size_t(utf8.size()));
    }
}

}  // namespace platform::db::values
