#pragma once

#include "platform/db/BulkValue.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace platform::db {

// Inserts many rows into one table, for work that writes thousands of rows at once (an 835 read into its
// working tables), storing every value exactly as Query stores it (texts, whole numbers, doubles, flags,
// dates, amounts, nulls), each written once into the engine's form (see BulkValue). On SQLite the rows
// go through multi-row INSERTs prepared once; on a PostgreSQL server through COPY (in COPY's binary
// form while every value has one, see CopyBinary), half a megabyte of rows at a time, run by the
// connection's CopySender while the caller makes the next rows. Rows may wait in the inserter until
// flush(), which the caller runs before it commits; between the first insert() and flush() the
// connection belongs to the inserters: the caller runs nothing else on it. An error of the engine is
// thrown by insert() or at the latest by flush(); once either has thrown, the connection is the caller's
// again (no COPY runs on it), and a row refused for a value of its own is not stored. No value is ever part of a statement's text; the
// table and column names are the caller's own constants. Throws Error.
class BulkInsert {
public:
    BulkInsert(Connection &connection, const QString &table, const QStringList &columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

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
