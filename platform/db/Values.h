#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>

// How database values read as the program's types, for queries and for rows kept after a query.
namespace platform::db::values {

// Text without trailing blanks (the practice database stores text that way).
QString text(const QVariant &value);
// A DATE column (stored as ISO text by SQLite); null stays a null date.
QDate date(const QVariant &value);
// A BOOLEAN column; also "true", "T", "Y" and "1" as text. Null is false.
bool flag(const QVariant &value);

// The date of text that begins YYYY-MM-DD, read without Qt's parser (as QDate::fromString of those
// ten characters with Qt::ISODate reads it); nothing when the text does not begin with ten such
// characters, for the caller to read it the slow way.
std::optional<QDate> isoDateOf(const char *text, qsizetype size);

// Whether a value goes into the database as NULL: a null variant, or a null string, byte array, date,
// time or the like in one, as Qt SQL's drivers take it.
bool goesInAsNull(const QVariant &value);
// A date as ISO text (YYYY-MM-DD), as QDate::toString(Qt::ISODate) writes it, without its cost.
// Returns false, writing nothing, for a year that does not fit in four digits.
bool isoDate(const QDate &date, char (&out)[10]);
// The same text appended to `out`, a year beyond four digits as QDate::toString(Qt::ISODate) writes it.
void appendIsoDate(std::string &out, const QDate &date);
// Text appended as UTF-8 (plain ASCII narrowed in place, without making a QByteArray).
void appendUtf8(std::string &out, QStringView text);

}  // namespace platform::db::values
