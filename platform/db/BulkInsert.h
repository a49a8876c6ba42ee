#pragma once

#include "platform/db/BulkValue.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace platform::db {

// The column types of the tables a set of bulk inserts is about to fill, asked of a server in one
// catalog query before the inserts are made, instead of by each insert on its own (a statement
// prepared, described and let go per table). The names are resolved as the inserts' statements
// resolve them. On SQLite there is nothing to ask. Throws Error.
class BulkColumnTypes {
public:
    BulkColumnTypes(Connection &connection, const QStringList &tables);

    // A column's type as a parameter of an INSERT into it takes it; 0 when the table or column was not
    // found (the insert then asks the server itself).
    std::uint32_t type(const QString &table, const QString &column) const;

private:
    QHash<QString, QHash<QString, std::uint32_t>> types_;
};

class OrderedWorker;

// Inserts many rows into one table, for work that writes thousands of rows at once (an 835 read into its
// working tables), storing every value exactly as Query stores it (texts, whole numbers, doubles, flags,
// dates, amounts, nulls), each written once into the engine's form (see BulkValue). On SQLite the rows
// go through multi-row INSERTs prepared once (run on a worker's thread when given one); on a PostgreSQL
// server through COPY (in COPY's binary form while every value has one, see CopyBinary), half a
// megabyte of rows at a time, run by the connection's CopySender while the caller makes the next rows. Rows may wait in the inserter until
// flush(), which the caller runs before it commits; between the first insert() and flush() the
// connection belongs to the inserters: the caller runs nothing else on it. An error of the engine is
// thrown by insert() or at the latest by flush(); once either has thrown, the connection is the caller's
// again (no COPY or statement of theirs runs on it), and a row refused for a value of its own is not stored. No value is ever part of a statement's text; the
// table and column names are the caller's own constants. Throws Error.
class BulkInsert {
public:
    // `known`, when given, holds the columns' types (BulkColumnTypes), read for several inserts at once.
    // On SQLite, inserters given the same `worker` run their statements on its thread, each inserter's in
    // the order of its rows, while the caller makes the next rows; without one they run on the caller's
    // thread as the rows come. A server's rows always go by the connection's CopySender.
    BulkInsert(Connection &connection, const QString &table, const QStringList &columns,
               const BulkColumnTypes *known = nullptr, std::shared_ptr<OrderedWorker> worker = {});
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;
    // A worker for inserters to share.
    static std::shared_ptr<OrderedWorker> worker();

    // One row, a value per column in the order given.
    void insert(std::initializer_list<BulkValue> values);
    // Writes the rows still waiting.
    void flush();

private:
    class Native;
    class Copy;
    std::unique_ptr<Native> native_;
    std::unique_ptr<Copy> copy_;
};

}  // namespace platform::db
