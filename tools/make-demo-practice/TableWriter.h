#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace demo {

// Inserts rows into one practice table with prepared statements. A row starts with every column
// null; set() fills columns by their canonical names, which come from the generator's own
// constants (an unknown name is a programming error and throws). A row names only its non-null
// columns, through one prepared statement per set of columns, so wide tables bind few values.
class TableWriter {
public:
    TableWriter(platform::db::Connection &connection, const QString &table);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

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
        std::size_t setCount_ = 0;
    };

    Row row() const { return Row(*this); }
    void insert(const Row &row);
    const QString &table() const { return table_; }

private:
    int indexOf(const QString &column, std::size_t position) const;

    QString table_;
    QStringList columns_;
    QHash<QString, int> index_;
    QStringList placeholders_;
    platform::db::Connection &connection_;
    std::map<QByteArray, std::unique_ptr<QSqlQuery>> statements_;   // by the row's non-null columns
    // The columns in the order the last row set them: rows made by the same code set the same
    // columns in the same order, so one comparison usually finds a column without hashing.
    mutable std::vector<int> lastOrder_;
};

}  // namespace demo
