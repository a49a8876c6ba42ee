#include "lookup/LookupStore.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

namespace lookup {

using platform::db::quoteIdentifier;

namespace {

QString selectStatement(const LookupDefinition &d, bool filtered)
{
    QStringList columns;
    for (const QString &c : d.columns)
        columns << quoteIdentifier(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")), quoteIdentifier(d.table));
    if (filtered)
        sql += QStringLiteral(" WHERE %1 = :typ").arg(quoteIdentifier(d.filterColumn));
    return sql;
}

}  // namespace

LookupRows LookupStore::load(const LookupDefinition &definition, const QString &filter) const
{
    const bool filtered = !filter.isEmpty() && !definition.filterColumn.isEmpty();
    platform::db::Query q(connection_, selectStatement(definition, filtered));
    if (filtered)
        q.bind(QStringLiteral(":typ"), filter);
    q.exec();

    LookupRows out;
    const QSqlRecord record = q.record();
    QList<bool> isDate;
    for (int i = 0; i < record.count(); ++i) {
        out.columns << record.fieldName(i);
        isDate << definition.dateColumns.contains(record.fieldName(i), Qt::CaseInsensitive);
    }
    while (q.next()) {
        QStringList row;
        row.reserve(out.columns.size());
        for (int i = 0; i < out.columns.size(); ++i) {
            const QVariant v = q.value(i);
            row << (isDate.at(i) ? platform::db::values::date(v).toString(QStringLiteral("MM/dd/yyyy"))
                                 : platform::db::values::text(v));
        }
        out.rows << row;
    }
    return out;
}

}  // namespace lookup
