#include "platform/report/Row.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <QSqlField>
#include <QSqlRecord>

namespace report {

Row Row::fromRecord(const QSqlRecord &record)
{
    Row row;
    for (int i = 0; i < record.count(); ++i)
        row.set(record.fieldName(i), record.value(i));
    return row;
}

QList<Row> Row::readAll(platform::db::Query &query)
{
    QList<Row> rows;
    while (query.next())
        rows.append(fromRecord(query.record()));
    return rows;
}

Row &Row::set(const QString &column, const QVariant &value)
{
    values_.insert(column.toLower(), value);
    return *this;
}

QString Row::text(const QString &column) const
{
    return platform::db::values::text(value(column));
}

QDate Row::date(const QString &column) const
{
    return platform::db::values::date(value(column));
}

bool Row::flag(const QString &column) const
{
    return platform::db::values::flag(value(column));
}

const Row &CurrentRows::row(const QString &name) const
{
    static const Row empty;
    const auto it = rows_.constFind(name);
    return it == rows_.constEnd() ? empty : *it;
}

}  // namespace report
