#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform::db {

class Connection;

// While it lives, a connection is set for work that reads many small sets of rows by key (a claim
// build looking up the claims, cases, patients and charges of thousands of claims), and set back when
// it ends. On SQLite the connection keeps up to `kib` KiB of the file's pages in memory instead of
// SQLite's own 2 MiB, so each page is read from the file once. The file is not mapped into memory: a
// mapped file that another program cuts short or rewrites in place (a restore, a sync tool) ends the
// process with a signal on the next read, where a read through the file gives SQLite an error that the
// build reports. On a server no statement starts parallel workers: for a read of a few
// hundred rows by index, starting them costs far more than they save, and the server plans them once a
// table is large. The server also counts a page read through an index as costing little more than one
// read in table order (never more than it counted before): the build reads the same tables' pages again
// and again, so they are in memory, and with the default figure the planner reads a whole table of
// charges for a list of a few hundred claims, many times slower than finding them through the index.
// Throws Error.
class KeyedReadsScope {
public:
    KeyedReadsScope(Connection &connection, int kib);
    ~KeyedReadsScope();
    KeyedReadsScope(const KeyedReadsScope &) = delete;
    KeyedReadsScope &operator=(const KeyedReadsScope &) = delete;

private:
    Connection &connection_;
    std::optional<qlonglong> pagesBefore_;   // SQLite's own figure (negative: KiB; positive: pages)
    // The server's settings before, as it printed them.
    std::optional<QString> workersBefore_, pageCostBefore_;
};

}  // namespace platform::db
