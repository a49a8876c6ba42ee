#include "claims/builder/Row.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

int Row::indexOf(const QString &column) const
{
    if (!index_)
        return record_.indexOf(column);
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
    return record_.value(index);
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
    // Made once per statement (the first field of a name wins, as QSqlRecord::indexOf finds it),
    // and asked for before the first row, when the columns come without values.
    const std::shared_ptr<const ColumnIndex> index = query.columnIndex();
    while (query.next())
        rows.push_back(Row(query.record(), index));
    return rows;
}
