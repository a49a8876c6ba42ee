#include "tools/make-demo-practice/TableWriter.h"

#include <QSqlError>

#include <stdexcept>

namespace demo {

using platform::db::Error;
using platform::db::quoteIdentifier;

TableWriter::TableWriter(platform::db::Connection &connection, const QString &table)
    : table_(table), columns_(connection.columns(table)), connection_(connection)
{
    if (columns_.isEmpty())
        throw Error(QStringLiteral("The practice table %1 does not exist.").arg(table));
    for (int i = 0; i < columns_.size(); ++i) {
        index_.insert(columns_.at(i), i);
        placeholders_ << QStringLiteral(":c%1").arg(i);
    }
}

TableWriter::~TableWriter() = default;

TableWriter::Row::Row(const TableWriter &writer)
    : writer_(&writer), values_(std::size_t(writer.columns_.size()))
{
}

TableWriter::Row &TableWriter::Row::set(const QString &column, const QVariant &value)
{
    values_[std::size_t(writer_->indexOf(column, setCount_++))] = value;
    return *this;
}

int TableWriter::indexOf(const QString &column, std::size_t position) const
{
    if (position < lastOrder_.size() && columns_.at(lastOrder_[position]) == column)
        return lastOrder_[position];
    const auto it = index_.constFind(column);
    if (it == index_.constEnd())
        throw std::logic_error(("no column \"" + column + "\" in " + table_).toStdString());
    if (position >= lastOrder_.size())
        lastOrder_.resize(position + 1);
    lastOrder_[position] = it.value();
    return it.value();
}

void TableWriter::insert(const Row &row)
{
    QByteArray used(qsizetype(row.values_.size()), '\0');
    for (std::size_t i = 0; i < row.values_.size(); ++i)
        used[qsizetype(i)] = row.values_[i].isNull() ? '\0' : '\1';
    std::unique_ptr<QSqlQuery> &query = statements_[used];
    if (!query) {
        QStringList names, marks;
        for (qsizetype i = 0; i < used.size(); ++i) {
            if (used.at(i)) {
                names << quoteIdentifier(columns_.at(i));
                marks << placeholders_.at(i);
            }
        }
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table_))
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(quoteIdentifier(table_), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        query = std::make_unique<QSqlQuery>(connection_.handle());
        if (!query->prepare(sql))
            throw Error(query->lastError().text() + QLatin1Char('\n') + sql, query->lastError().nativeErrorCode());
    }
    for (qsizetype i = 0; i < used.size(); ++i) {
        if (used.at(i))
            query->bindValue(placeholders_.at(i), row.values_[std::size_t(i)]);
    }
    if (!query->exec())
        throw Error(table_ + QStringLiteral(": ") + query->lastError().text(), query->lastError().nativeErrorCode());
}

}  // namespace demo
