#include "claims/builder/Row.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

QVariant Row::value(const QString &column) const
{
    const int index = record_.indexOf(column);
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
    while (query.next())
        rows.emplace_back(query.record());
    return rows;
}
