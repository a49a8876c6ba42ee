#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace platform::db {

// A statement with named parameters on a Connection. Every value goes in through bind(); reads
// find columns without regard to case. exec() throws Error with the driver's message and code.
class Query {
public:
    Query(Connection &connection, const QString &sql);

    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const QString &name, Money value) { return bind(name, value.toVariant()); }
    Query &bindNull(const QString &name) { return bind(name, QVariant()); }
    // The value of the n-th "?" of the statement, counted from 0: for statements run many times over,
    // where finding parameters by name costs more than the database's own work.
    Query &bindAt(int position, const QVariant &value);
    Query &exec();

    bool next() { return query_.next(); }
    bool first() { return query_.first(); }

    QVariant value(const QString &column) const;
    QVariant value(int index) const { return query_.value(index); }
    bool isNull(const QString &column) const { return value(column).isNull(); }
    // Text without trailing blanks (the practice database stores text that way).
    QString text(const QString &column) const;
    Money money(const QString &column) const { return Money::fromVariant(value(column)); }
    QDate date(const QString &column) const;
    int integer(const QString &column) const { return value(column).toInt(); }
    bool flag(const QString &column) const;

    QSqlRecord record() const { return query_.record(); }
    int rowsAffected() const { return query_.numRowsAffected(); }
    QVariant lastInsertId() const { return query_.lastInsertId(); }
    const QString &sql() const { return sql_; }

private:
    QString sql_;
    QSqlQuery query_;
};

// BEGIN … COMMIT as one unit: a Transaction that is not committed rolls back when it goes out of
// scope, so work that fails half-way leaves nothing behind.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &connection_;
    bool done_ = false;
};

}  // namespace platform::db
