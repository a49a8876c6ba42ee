#pragma once

#include "platform/db/NativeStatement.h"

#include <QByteArray>
#include <QHash>

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform::db {

class CopySender;
class PgStatement;

// The PostgreSQL connection of an open Connection as its statements reach it: Qt's driver opened it
// (login, TLS) and runs its transactions; statements run on the same PGconn through libpq. The
// connection lets every statement go before it closes, and a statement used after that fails cleanly.
class PgDatabase : public std::enable_shared_from_this<PgDatabase> {
public:
    explicit PgDatabase(PGconn *connection) : connection_(connection) {}
    PGconn *connection() const { return connection_; }
    void detachAll();
    // The name of a table by its number, asked of the server once per connection; empty when unknown.
    QString tableName(Oid table);
    // Runs the program's own statements that take no parameters and return no rows (CREATE TABLE,
    // CREATE INDEX), several at once, sent and answered in one round trip. Only for constant text: a
    // statement made from input runs alone (PgStatement). Throws Error.
    void executeBatch(const QByteArray &statements);
    // A statement name no other statement of the connection has.
    QByteArray newStatementName();
    // Throws the Error of a failed statement: the server's message and SQLSTATE, or, when the
    // connection to the server is gone, a message that says so.
    [[noreturn]] void fail(const PGresult *result, const QString &what) const;
    // The one sender of COPY statements on the connection, shared by the bulk inserts that use it and
    // made anew once none holds it.
    std::shared_ptr<CopySender> copySender();

private:
    friend class PgStatement;
    PGconn *connection_;
    std::unordered_set<PgStatement *> statements_;
    QHash<Oid, QString> tables_;
    quint64 named_ = 0;
    std::weak_ptr<CopySender> copySender_;
};

// A statement on a PostgreSQL server through libpq. Its ":name" and "?" placeholders become $1..$n
// once (a name used twice is one parameter); statements that read or change rows are prepared on the
// server once and described once (parameter types, result columns), and prepared again when another
// connection changed a table so that the result's columns changed. Other statements (CREATE, SET,
// SAVEPOINT…) run as they are and take no parameters. Results are read whole, so nested queries can
// run while one is being read. Values go in as text (bytea as bytes) and read as Qt's driver read them.
class PgStatement final : public NativeStatement {
public:
    PgStatement(std::shared_ptr<PgDatabase> database, const QString &sql);
    ~PgStatement() override;
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    int parameterCount() const override { return int(parameterTypes_.size()); }
    // The type the server gave the parameter at a 1-based position.
    Oid parameterType(int position) const { return parameterTypes_.at(std::size_t(position - 1)); }
    int parameterIndex(const QString &name) override;
    void bind(int position, const QVariant &value) override;
    void clearBindings() override;

    bool exec() override;
    bool next() override;
    void reset() override;
    int at() const override { return at_; }

    int columnCount() const override { return int(columnTypes_.size()); }
    QVariant value(int column) const override;
    // Text columns give their bytes; every other type reads through value().
    RawValue raw(int column) const override;
    const QSqlRecord &columns() override { return columns_; }
    int describedAs() const override { return described_; }

    int rowsAffected() const override { return rowsAffected_; }
    QVariant lastInsertId() const override { return lastInsertId_; }

private:
    friend class PgDatabase;
    void prepare();
    void describe(const PGresult *result);
    PGresult *run();
    void deallocate();
    // Forgets the connection before it closes; every later use fails.
    void detach();
    PGconn *connection() const;

    std::shared_ptr<PgDatabase> database_;
    QString sql_;
    QByteArray text_;                     // with $1..$n
    bool direct_ = false;                 // run unprepared
    QByteArray name_;                     // on the server, while prepared
    QHash<QString, int> parameterIndex_;  // ":name" → 1-based position
    std::vector<Oid> parameterTypes_;
    std::vector<std::string> values_;
    std::vector<char> null_;
    std::vector<char> binary_;
    std::vector<Oid> columnTypes_;
    QSqlRecord columns_;
    int described_ = 0;
    PGresult *result_ = nullptr;
    int rows_ = 0;
    int at_ = -1;
    int rowsAffected_ = 0;
    QVariant lastInsertId_;
};

}  // namespace platform::db
