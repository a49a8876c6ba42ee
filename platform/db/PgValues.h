#pragma once

#include <QMetaType>
#include <QVariant>

#include <libpq-fe.h>

#include <optional>
#include <string>

// How values cross libpq's text form, as Qt's PostgreSQL driver (QPSQL) had them cross: columns read
// as the same types, parameters go in as its literals did once the server gave them the parameter's
// type.
namespace platform::db::pg {

// Type numbers of the server's built-in types the program reads or writes.
enum TypeOid : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    NumericOid = 1700,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
};

// The type a column of a server type reads as: booleans, whole numbers (int8 as a 64-bit number),
// numeric and floats as double, dates, times, timestamps, bytea as bytes, the rest as text.
QMetaType columnType(Oid type);
// The same type's id (a QMetaType::Type), found without making a QMetaType.
int columnTypeId(Oid type);

// A value of a result, as Qt's driver read it: NULL as a null of the column's type, int8 as qlonglong
// when negative and qulonglong otherwise, numeric as its exact text, dates and times parsed, bytea
// unescaped, text from UTF-8.
QVariant readValue(const PGresult *result, int row, int column, Oid type);
// Pieces of readValue: the value of an int2/int4 column, and a float's text when it reads whole as a
// double (nothing otherwise: readValue reads it).
int readInt(const char *text, int size);
std::optional<double> readWholeDouble(const char *text, int size);

// A parameter value as a parameter of `type` takes it. Returns false for NULL. Text (numbers, ISO
// dates, UTF-8 text) goes into `out`; with `binary` given, bytes for a bytea parameter go in as they
// are and set it, otherwise as bytea's hex text. A date-time given to a timestamp without a zone (or a
// date) goes in as this machine's clock time, as it is read back. Throws Error for text holding a NUL character, which
// the server cannot store (libpq would cut the text there).
bool parameterText(const QVariant &value, Oid type, std::string &out, bool *binary);

// Pieces of parameterText, for writers that hold values of the program's own types: text as UTF-8
// (throws Error for a NUL character), a whole number, a double as a parameter of `type` takes it.
void appendUtf8(std::string &out, const QString &text);
void appendNumber(std::string &out, qlonglong n);
void appendDouble(std::string &out, double d, Oid type);

// Appends `text` to a COPY row in COPY's text form: backslash, tab, newline and carriage return
// escaped, so that no character of the value ends a field or a row.
void appendCopyField(std::string &row, const std::string &text);

}  // namespace platform::db::pg
