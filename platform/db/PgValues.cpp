#include "platform/db/PgValues.h"

#include "platform/db/Connection.h"
#include "platform/db/Values.h"

#include <QDateTime>
#include <QUuid>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::db::pg {

namespace {

enum MoreTypeOids : Oid {
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    TimeOid = 1083,
    TimeTzOid = 1266,
};

bool isWholeNumber(Oid type)
{
    return type == Int2Oid || type == Int4Oid || type == Int8Oid;
}

// Digits of a whole number, as atoi and QByteArray::toLongLong read them (leading blanks and sign).
template <typename Number>
Number readNumber(const char *text, int size)
{
    const char *begin = text;
    const char *end = text + size;
    while (begin < end && *begin == ' ')
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    Number n = 0;
    std::from_chars(begin, end, n);
    return n;
}

QDate readDate(const char *text, int size)
{
    // The server writes dates as YYYY-MM-DD (the driver sets the ISO date style); anything else
    // (BC dates, infinity) goes through Qt's parser as the driver did.
    if (size == 10) {
        if (const std::optional<QDate> date = values::isoDateOf(text, size))
            return *date;
    }
    return QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate);
}

QVariant readDouble(const char *text, int size)
{
    if (const std::optional<double> d = readWholeDouble(text, size))
        return *d;
    if (qstricmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return {};
}

void appendLatin1(std::string &out, const QString &text)
{
    out += text.toLatin1().toStdString();
}

// A moment for a parameter of `type`. A timestamp without a zone and a date hold the clock time and
// day of this machine, as SQLite's text holds them and as readValue gives them back: the moment's local
// time, whatever the session's TimeZone (written in UTC, a local 09:30 would read back as 13:30 in New
// York). A parameter with a zone takes the moment itself, in UTC.
void appendDateTime(std::string &out, const QDateTime &moment, Oid type)
{
    if (type == TimestampOid || type == DateOid) {
        const QDateTime local = moment.toLocalTime();
        appendLatin1(out, type == DateOid ? local.date().toString(Qt::ISODate)
                                          : QLocale::c().toString(local, u"yyyy-MM-dd hh:mm:ss.zzz"));
        return;
    }
    appendLatin1(out, QLocale::c().toString(moment.toUTC(), u"yyyy-MM-ddThh:mm:ss.zzz") + QLatin1Char('Z'));
}

}  // namespace

void appendUtf8(std::string &out, const QString &text)
{
    if (text.contains(QChar(0)))
        throw Error(QStringLiteral("A text holds a NUL character, which the database server cannot store."));
    values::appendUtf8(out, text);
}

void appendNumber(std::string &out, qlonglong n)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, end);
}

void appendDouble(std::string &out, double d, Oid type)
{
    if (std::isnan(d)) {
        out += "NaN";
        return;
    }
    if (std::isinf(d)) {
        out += d > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // A number literal given to a whole-number parameter was rounded by the server (half away from zero).
    if (isWholeNumber(type) && std::fabs(d) < 9.2e18) {
        appendNumber(out, qlonglong(std::round(d)));
        return;
    }
    out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
}

int columnTypeId(Oid type)
{
    switch (type) {
    case BoolOid:
        return QMetaType::Bool;
    case Int8Oid:
        return QMetaType::LongLong;
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return QMetaType::Int;
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::Double;
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QMetaType::QDate;
    case TimeOid:
    case TimeTzOid:
        return QMetaType::QTime;
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::QDateTime;
    case ByteaOid:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

QMetaType columnType(Oid type)
{
    return QMetaType(columnTypeId(type));
}

int readInt(const char *text, int size)
{
    // As atoi: an oid beyond int's range wraps.
    return int(readNumber<qlonglong>(text, size));
}

std::optional<double> readWholeDouble(const char *text, int size)
{
    double d = 0;
    const auto [end, error] = std::from_chars(text, text + size, d);
    if (error == std::errc() && end == text + size)
        return d;
    return std::nullopt;
}

QVariant readValue(const PGresult *result, int row, int column, Oid type)
{
    const int typeId = columnTypeId(type);
    if (PQgetisnull(result, row, column))
        return QVariant(QMetaType(typeId), nullptr);
    const char *text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (typeId) {
    case QMetaType::Bool:
        return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        if (text[0] == '-')
            return QVariant(readNumber<qlonglong>(text, size));
        return QVariant(readNumber<qulonglong>(text, size));
    case QMetaType::Int:
        return QVariant(readInt(text, size));
    case QMetaType::Double:
        // Money columns are numeric: read as their exact text, never through a double.
        if (type == NumericOid)
            return QVariant(QString::fromLatin1(text, size));
        return readDouble(text, size);
    case QMetaType::QDate:
        return QVariant(readDate(text, size));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(text, size), Qt::ISODate));
    case QMetaType::QDateTime:
        return QVariant(QDateTime::fromString(QString::fromLatin1(text, size), Qt::ISODate).toLocalTime());
    case QMetaType::QByteArray: {
        std::size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(text, size));
    }
}

bool parameterText(const QVariant &value, Oid type, std::string &out, bool *binary)
{
    out.clear();
    if (binary)
        *binary = false;
    if (values::goesInAsNull(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::QString:
        appendUtf8(out, *static_cast<const QString *>(value.constData()));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        appendNumber(out, value.toLongLong());
        break;
    case QMetaType::ULongLong:
        out += std::to_string(value.toULongLong());
        break;
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        appendDouble(out, value.toDouble(), type);
        break;
    case QMetaType::QDate: {
        values::appendIsoDate(out, value.toDate());
        break;
    }
    case QMetaType::QTime:
        appendLatin1(out, QLocale::c().toString(value.toTime(), u"hh:mm:ss.zzz"));
        break;
    case QMetaType::QDateTime:
        appendDateTime(out, value.toDateTime(), type);
        break;
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        if (binary && type == ByteaOid) {
            out.assign(bytes->constData(), std::size_t(bytes->size()));
            *binary = true;
        } else {
            out += "\\x";
            out += bytes->toHex().toStdString();
        }
        break;
    }
    default:
        appendUtf8(out, value.toString());
        break;
    }
    return true;
}

void appendCopyField(std::string &row, const std::string &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            row += "\\\\";
            break;
        case '\t':
            row += "\\t";
            break;
        case '\n':
            row += "\\n";
            break;
        case '\r':
            row += "\\r";
            break;
        default:
            row += c;
        }
    }
}

}  // namespace platform::db::pg
