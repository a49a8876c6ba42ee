#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlRecord;

namespace platform::db {
class Query;
}

namespace report {

// One row of a report's data: column values found without regard to case. A missing column reads as
// null (empty text, zero, a null date), as a missing practice row prints empty values.
class Row {
public:
    Row() = default;
    static Row fromRecord(const QSqlRecord &record);
    // Every remaining row of an executed query.
    static QList<Row> readAll(platform::db::Query &query);

    Row &set(const QString &column, const QVariant &value);
    bool has(const QString &column) const { return values_.contains(column.toLower()); }
    bool isEmpty() const { return values_.isEmpty(); }

    QVariant value(const QString &column) const { return values_.value(column.toLower()); }
    QString text(const QString &column) const;        // without trailing blanks
    platform::Money money(const QString &column) const { return platform::Money::fromVariant(value(column)); }
    QDate date(const QString &column) const;
    bool flag(const QString &column) const;
    int integer(const QString &column) const { return value(column).toInt(); }

private:
    QHash<QString, QVariant> values_;
};

// The current row of every level while a report is laid out, and the report's fixed rows, by name.
class CurrentRows {
public:
    const Row &row(const QString &name) const;
    void set(const QString &name, const Row &row) { rows_.insert(name, row); }
    void remove(const QString &name) { rows_.remove(name); }

private:
    QHash<QString, Row> rows_;
};

}  // namespace report
