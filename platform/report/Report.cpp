#include "platform/report/Report.h"

namespace report {

RowSource linkedRows(QList<Row> rows, const QString &masterLevel, QList<std::pair<QString, QString>> keys)
{
    return [rows = std::move(rows), masterLevel, keys = std::move(keys)](const CurrentRows &current) {
        const Row &master = current.row(masterLevel);
        QList<Row> linked;
        for (const Row &row : rows) {
            bool match = true;
            for (const auto &[masterColumn, detailColumn] : keys)
                match = match && row.value(detailColumn) == master.value(masterColumn);
            if (match)
                linked.append(row);
        }
        return linked;
    };
}

RowSource allRows(QList<Row> rows)
{
    return [rows = std::move(rows)](const CurrentRows &) { return rows; };
}

}  // namespace report
