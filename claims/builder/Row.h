#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform::db {
class Query;
}

// One row of a claim-selection statement, kept after the statement has moved on, so a writer can
// count the rows of a level before it walks them. Reads find columns without regard to case, as
// the data module's queries do; a column that is not there throws platform::db::Error. The rows of
// one statement share its column index and hold only their values.
class Row {
public:
    Row() = default;
    explicit Row(const QSqlRecord &record);
    // The row a query stands on.
    static Row current(const platform::db::Query &query);

    QVariant value(const QString &column) const;
    bool has(const QString &column) const { return indexOf(column) >= 0; }
    bool isNull(const QString &column) const { return value(column).isNull(); }
    // Text without trailing blanks.
    QString text(const QString &column) const;
    int integer(const QString &column) const { return value(column).toInt(); }
    bool flag(const QString &column) const;
    QDate date(const QString &column) const;
    platform::Money money(const QString &column) const { return platform::Money::fromVariant(value(column)); }

    // Every remaining row of an executed query.
    static std::vector<Row> all(platform::db::Query &query);

private:
    // Column positions by name as written and in lower case, shared by the rows of one result.
    using ColumnIndex = QHash<QString, int>;
    Row(QList<QVariant> values, std::shared_ptr<const ColumnIndex> index) : values_(std::move(values)), index_(std::move(index)) {}
    static QList<QVariant> valuesOf(const platform::db::Query &query, qsizetype count);
    int indexOf(const QString &column) const;

    QList<QVariant> values_;
    std::shared_ptr<const ColumnIndex> index_;
};
