#pragma once

#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"

#include <QVariantMap>

// A working-table row a test writes by hand gets the row number the reader would give it (one past the
// table's highest), so rows without a key of their own read back in the order the test wrote them.
inline void numberWorkRow(platform::db::Connection &work, const QString &table, QVariantMap &row)
{
    const QString column = QString::fromLatin1(eraworkschema::RowNumber);
    if (row.contains(column))
        return;
    for (const eraworkschema::Table &t : eraworkschema::tables()) {
        if (table != QLatin1String(t.name) || !eraworkschema::hasRowNumber(t))
            continue;
        platform::db::Query q(work, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS \"n\" FROM %2")
                                        .arg(platform::db::quoteIdentifier(column), platform::db::quoteIdentifier(table)));
        q.exec();
        row.insert(column, q.next() ? q.integer(QStringLiteral("n")) : 1);
    }
}
