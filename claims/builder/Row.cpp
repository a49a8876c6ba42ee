#include "claims/builder/Row.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

Row::Row(const QSqlRecord &record)
{
    // The first field of a name wins, as QSqlRecord::indexOf finds it.
    auto index = std::make_shared<ColumnIndex>();
    values_.reserve(record.count());
    for (int i = record.count() - 1; i >= 0; --i) {
        const QString name = record.fieldName(i);
        index->insert(name, i);
        index->insert(name.toLower(), i);
    }
    for (int i = 0; i < record.count(); ++i)
        values_.append(record.value(i));
    index_ = std::move(index);
}

QList<QVariant> Row::valuesOf(const platform::db::Query &query, qsizetype count)
{
    QList<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(query.value(i));
    return values;
}

Row Row::current(const platform::db::Query &query)
{
    std::shared_ptr<const ColumnIndex> index = query.columnIndex();
    return Row(valuesOf(query, query.columnCount()), std::move(index));
}

int Row::indexOf(const QString &column) const
{
    if (!index_)
        return -1;
    const auto exact = index_->constFind(column);
    if (exact != index_->cend())
        return *exact;
    return index_->value(column.toLower(), -1);
}

QVariant Row::value(const QString &column) const
{
    const int index = indexOf(column);
    if (index < 0)
        throw platform::db::Error(QStringLiteral("Column not found: %1").arg(column));
    return values_.value(index);
}

QString Row::text(const QString &column) const
{
    return platform::db::values::text(value(column));
}

bool Row::flag(const QString &column) const
{
    return platform::db::values::flag(value(column));
}

QDate Row::date(const QString &column) const
{
    return platform::db::values::date(value(column));
}

std::vector<Row> Row::all(platform::db::Query &query)
{
    std::vector<Row> rows;
    // Made once per statement and asked for before the first row, when the columns come without values.
    const std::shared_ptr<const ColumnIndex> index = query.columnIndex();
    const qsizetype columns = query.columnCount();
    while (query.next())
        rows.push_back(Row(valuesOf(query, columns), index));
    return rows;
}
