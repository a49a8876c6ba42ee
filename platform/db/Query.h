#pragma once

#include "platform/Money.h"
#include "platform/db/ColumnNames.h"
#include "platform/db/Connection.h"
#include "platform/db/NativeStatement.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform::db {

// One prepared statement and what is learnt about it once: its result columns by name and how
// many parameters it takes. It runs through the engine's own interface (SQLite's, or libpq on a
// server).
struct PreparedStatement {
    std::unique_ptr<NativeStatement> native;
    bool changesSchema = false;
    int columnsDescribedAs = -1;               // the description the index was made from
    QSqlRecord columns;
    // Column positions by name as written and in lower case; the first field of a name wins.
    std::shared_ptr<const ColumnNames> columnIndex = std::make_shared<const ColumnNames>();
    qsizetype parameterCount = -1;             // once executed
};

// The prepared statements of a connection that no Query holds, by statement text. A Query takes
// one out while it lives, so a statement is never shared by two live queries (nested loops over
// the same statement each get their own), and gives it back reset. clear() lets every kept
// statement go, and those taken before it are not taken back.
class StatementCache {
public:
    std::shared_ptr<PreparedStatement> take(const QString &sql);
    void giveBack(const QString &sql, std::shared_ptr<PreparedStatement> statement, quint64 generation);
    void clear();
    quint64 generation() const { return generation_; }

private:
    static constexpr qsizetype MaxTexts = 512;
    static constexpr std::size_t MaxPerText = 4;
    QHash<QString, std::vector<std::shared_ptr<PreparedStatement>>> free_;
    quint64 generation_ = 0;
};

// A statement with named parameters on a Connection. Every value goes in through bind(); reads
// find columns without regard to case. exec() throws Error with the driver's message and code.
// The statement is prepared once per connection and text: a later Query with the same text reuses
// it (every parameter must be bound again, as for a fresh one).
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

    bool next();
    // The first row. Rows are read forward only (no row is kept once passed), so coming back to
    // the first row from a later one runs the statement again.
    bool first();

    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    // The value at `index` as the engine holds it (see RawValue): for readers that keep many rows.
    RawValue raw(int index) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    // Text without trailing blanks (the practice database stores text that way).
    QString text(const QString &column) const;
    Money money(const QString &column) const { return Money::fromVariant(value(column)); }
    QDate date(const QString &column) const;
    int integer(const QString &column) const { return value(column).toInt(); }
    bool flag(const QString &column) const;

    // The result's columns, with the current row's values when the query stands on a row.
    QSqlRecord record() const;
    // Column positions of the result by name as written and in lower case, shared by every run
    // of the statement while its columns stay the same.
    std::shared_ptr<const ColumnNames> columnIndex() const;
    // How many columns the result has.
    int columnCount() const;
    int rowsAffected() const;
    QVariant lastInsertId() const;
    const QString &sql() const { return sql_; }

private:
    // Holds a statement taken from the cache; the last copy of the Query gives it back.
    struct Lease;
    PreparedStatement &statement() const;
    NativeStatement &native() const;
    int indexOf(const QString &column) const;
    void markBound(int position);
    void clearCacheAfterSchemaChange();

    QString sql_;
    Connection *connection_;
    std::shared_ptr<Lease> lease_;
    QVarLengthArray<bool, 64> boundPositions_;
    qsizetype positionsBound_ = 0;
};

// BEGIN … COMMIT as one unit: a Transaction that is not committed rolls back when it goes out of
// scope, so work that fails half-way leaves nothing behind.
class Transaction {
public:
    // A transaction that reads what it then writes starts Writing: on SQLite it takes the database's
    // write lock at its start (waiting while another connection writes), where a deferred one would
    // fail at its first write when another connection wrote meanwhile. PostgreSQL locks rows as they
    // are written, so both start alike there.
    enum class Start { Deferred, Writing };

    explicit Transaction(Connection &connection, Start start = Start::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    // Takes `table`'s write lock until the transaction ends, before a counter is read from it (the
    // largest batch number, say): another writer taking the same lock waits, and so never reads the
    // same counter. Readers are not held up. `table` is a program constant.
    void lockTable(const QString &table);

private:
    Connection &connection_;
    bool done_ = false;
};

// A part of an open transaction that can be taken back on its own: work that fails half-way inside it
// rolls back to where it began, and the transaction goes on. One that is not released rolls back when
// it goes out of scope. `name` is a program constant.
class Savepoint {
public:
    Savepoint(Connection &connection, const char *name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    // Keeps the work done since it began as part of the transaction. Throws Error.
    void release();
    // Takes back the work done since it began. Returns false when that is not possible: the savepoint
    // was released, or the database ended the whole transaction itself (SQLite does so after some
    // errors, and then nothing written since the transaction began is there).
    bool rollback();

private:
    enum class State { Open, Released, RolledBack, Lost };
    Connection &connection_;
    QString name_;
    State state_ = State::Open;
};

}  // namespace platform::db
