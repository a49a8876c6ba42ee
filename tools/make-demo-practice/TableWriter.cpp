#include "tools/make-demo-practice/TableWriter.h"

#include <QSqlError>

#include <stdexcept>

namespace demo {

using platform::db::Error;
using platform::db::quoteIdentifier;

TableWriter::TableWriter(platform::db::Connection &connection, const QString &table)
    : table_(table), columns_(connection.columns(table)), query_(connection.handle())
{
    if (columns_.isEmpty())
        throw Error(QStringLiteral("The practice table %1 does not exist.").arg(table));
    QStringList names;
    QStringList marks;
    for (int i = 0; i < columns_.size(); ++i) {
        index_.insert(columns_.at(i), i);
        names << quoteIdentifier(columns_.at(i));
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!query_.prepare(sql))
        throw Error(query_.lastError().text() + QLatin1Char('\n') + sql, query_.lastError().nativeErrorCode());
}

TableWriter::Row::Row(const TableWriter &writer)
    : writer_(&writer), values_(std::size_t(writer.columns_.size()))
{
}

TableWriter::Row &TableWriter::Row::set(const QString &column, const QVariant &value)
{
    const auto it = writer_->index_.constFind(column);
    if (it == writer_->index_.constEnd())
        throw std::logic_error(("no column \"" + column + "\" in " + writer_->table_).toStdString());
    values_[std::size_t(it.value())] = value;
    return *this;
}

void TableWriter::insert(const Row &row)
{
    for (std::size_t i = 0; i < row.values_.size(); ++i)
        query_.bindValue(int(i), row.values_[i]);
    if (!query_.exec())
        throw Error(table_ + QStringLiteral(": ") + query_.lastError().text(), query_.lastError().nativeErrorCode());
}

}  // namespace demo
