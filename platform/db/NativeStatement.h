#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace platform::db {

// A value of the current row as the engine holds it, read without making a QVariant: null, a whole
// number, a double, or text as UTF-8 bytes that stay valid until the statement moves on. Other: a
// value to read through value() (bytes, and on a server dates, times and 8-byte whole numbers).
struct RawValue {
    enum class Kind : quint8 { Null, Integer, Real, Text, Other };
    Kind kind = Kind::Other;
    // The QMetaType id of the QVariant value() gives, when it is not the kind's own (see raw()): a
    // server's null of a typed column, its int2/int4 (int), its boolean (bool, read as 0 or 1) and
    // its date (QDate, the text YYYY-MM-DD that values::isoDateOf reads).
    quint16 variant = 0;
    qint64 integer = 0;
    double real = 0;
    const char *utf8 = nullptr;
    int size = 0;
};

// One statement prepared through a database engine's own C interface (SQLite's or PostgreSQL's
// libpq), run again and again: its parameters found by name once, its result columns described once
// (again only when the engine prepared it anew), values bound and read without going through Qt SQL.
// Values read as Qt's driver of the same engine gives them and go in as it stores them, so a row
// reads and writes alike by either road. Throws Error with the database's message and code.
class NativeStatement {
public:
    virtual ~NativeStatement() = default;

    virtual int parameterCount() const = 0;
    // The 1-based position of ":name" (given with or without the colon), 0 when the text has none.
    virtual int parameterIndex(const QString &name) = 0;
    virtual void bind(int position, const QVariant &value) = 0;
    // Every parameter null again, as on a fresh statement.
    virtual void clearBindings() = 0;

    // Runs the statement up to its first row. Returns whether there is one.
    virtual bool exec() = 0;
    // The next row; the first after exec() is the one exec() reached.
    virtual bool next() = 0;
    // Forgets the result, so the statement holds no lock and no rows.
    virtual void reset() = 0;
    // -1 before the first row, the row's number on a row, -2 after the last.
    virtual int at() const = 0;

    virtual int columnCount() const = 0;
    // The current row's value of a column.
    virtual QVariant value(int column) const = 0;
    // The same value without a QVariant: Null reads through value() as a null QString, Integer as
    // qlonglong, Real as double and Text as QString::fromUtf8 of its bytes; a variant type other
    // than 0 names the type value() gives instead (a null of that type, or the number as that type).
    virtual RawValue raw(int column) const = 0;
    // The result's columns (names, tables and types), without values.
    virtual const QSqlRecord &columns() = 0;
    // Changes every time the result's columns may have changed.
    virtual int describedAs() const = 0;

    virtual int rowsAffected() const = 0;
    virtual QVariant lastInsertId() const = 0;
};

}  // namespace platform::db
