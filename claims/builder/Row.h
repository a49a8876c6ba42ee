#pragma once

#include "platform/Money.h"
#include "platform/db/ColumnNames.h"

#include <QAnyStringView>
#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace platform::db {
class Query;
struct RawValue;
}

// One row of a claim-selection statement, kept after the statement has moved on, so a writer can
// count the rows of a level before it walks them. Reads find columns without regard to case, as
// the data module's queries do; a column that is not there throws platform::db::Error. The rows of
// one statement share its column index and hold only their values: numbers as numbers and the texts
// of a row as one run of UTF-8, made into a QString only when a writer reads one. A copy shares them.
class Row {
public:
    Row() = default;
    explicit Row(const QSqlRecord &record);
    // The row a query stands on.
    static Row current(const platform::db::Query &query);

    // A column is named by a QString or by Latin-1 or UTF-8 text, found without making a string.
    QVariant value(QAnyStringView column) const;
    bool has(QAnyStringView column) const { return indexOf(column) >= 0; }
    bool isNull(QAnyStringView column) const;
    // Text without trailing blanks.
    QString text(QAnyStringView column) const;
    int integer(QAnyStringView column) const;
    bool flag(QAnyStringView column) const;
    QDate date(QAnyStringView column) const;
    platform::Money money(QAnyStringView column) const { return platform::Money::fromVariant(value(column)); }

    // Every remaining row of an executed query.
    static std::vector<Row> all(platform::db::Query &query);

private:
    // Column positions by name, shared by the rows of one result.
    using ColumnIndex = platform::db::ColumnNames;
    // One value: a whole number, a double, or where its bytes or its QVariant are kept.
    struct Cell {
        quint8 kind = 0;       // platform::db::RawValue::Kind
        quint16 variant = 0;   // platform::db::RawValue::variant
        int size = 0;          // of a text
        union {
            qint64 integer = 0;
            double real;
            qsizetype at;  // of a text in Values::text, of any other value in Values::others
        };
    };
    struct Values {
        std::vector<Cell> cells;
        std::string text;
        QList<QVariant> others;
    };
    Row(std::shared_ptr<const Values> values, std::shared_ptr<const ColumnIndex> index)
        : values_(std::move(values)), index_(std::move(index))
    {
    }
    static std::shared_ptr<const Values> valuesOf(const platform::db::Query &query, int count);
    int indexOf(QAnyStringView column) const;
    // The cell of a column; throws platform::db::Error when there is none.
    const Cell &cell(QAnyStringView column) const;
    QVariant valueOf(const Cell &cell) const;

    std::shared_ptr<const Values> values_;
    std::shared_ptr<const ColumnIndex> index_;
};
