#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>

namespace platform::db {

// Inserts many rows into one table through one prepared statement, for work that writes thousands of
// rows at once (an 835 read into its working tables). On SQLite the values are bound through the
// database's own interface, stored exactly as Query stores them (texts, whole numbers, doubles, flags as
// 0/1, dates as ISO text, nulls); on other databases through Query. Rows may wait in the inserter until
// flush(), which the caller runs before it commits. Every value is a bound parameter; the table and
// column names are the caller's own constants. Throws Error.
class BulkInsert {
public:
    BulkInsert(Connection &connection, const QString &table, const QStringList &columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // One row, a value per column in the order given.
    void insert(std::initializer_list<QVariant> values);
    // Writes the rows still waiting.
    void flush();

private:
    class Native;
    class Portable;
    std::unique_ptr<Native> native_;
    std::unique_ptr<Portable> portable_;
};

}  // namespace platform::db
