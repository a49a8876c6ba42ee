#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <vector>

namespace demo {

// Inserts rows into one practice table through one prepared statement over all its columns.
// A row starts with every column null; set() fills columns by their canonical names, which come
// from the generator's own constants. An unknown name is a programming error and throws.
class TableWriter {
public:
    TableWriter(platform::db::Connection &connection, const QString &table);

    class Row {
    public:
        Row &set(const QString &column, const QVariant &value);
        Row &set(const QString &column, const QString &text) { return set(column, QVariant(text)); }
        Row &set(const QString &column, const char *text) { return set(column, QVariant(QString::fromUtf8(text))); }
        Row &set(const QString &column, platform::Money amount) { return set(column, amount.toVariant()); }
        Row &set(const QString &column, const QDate &date) { return set(column, date.isValid() ? QVariant(date) : QVariant()); }
        Row &set(const QString &column, bool flag) { return set(column, QVariant(flag)); }
        Row &set(const QString &column, int number) { return set(column, QVariant(number)); }

    private:
        friend class TableWriter;
        explicit Row(const TableWriter &writer);
        const TableWriter *writer_;
        std::vector<QVariant> values_;
    };

    Row row() const { return Row(*this); }
    void insert(const Row &row);
    const QString &table() const { return table_; }

private:
    QString table_;
    QStringList columns_;
    QHash<QString, int> index_;
    QSqlQuery query_;
};

}  // namespace demo
