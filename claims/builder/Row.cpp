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
    std::shared_ptr<ColumnIndex> index;
    while (query.next()) {
        if (!index) {
            // The first field of a name wins, as QSqlRecord::indexOf finds it.
            const QSqlRecord record = query.record();
            index = std::make_shared<ColumnIndex>();
            for (int i = record.count() - 1; i >= 0; --i) {
                index->insert(record.fieldName(i), i);
                index->insert(record.fieldName(i).toLower(), i);
            }
        }
        rows.push_back(Row(query.record(), index));
    }
    return rows;
}
