#pragma once

#include "platform/db/Connection.h"

#include <sys/stat.h>

namespace platform::db {

// Has the disk start writing what SQLite has already written into a database file, without waiting for
// it. During a long load SQLite hands its pages to the system as its cache fills, and the commit's sync
// then waits while the disk takes all of them at once; started during the load, most are on the disk by
// the commit. Nothing of what is written, or of when it counts as written, changes: the commit's sync
// still decides (the system may write those pages at any time anyway). Does nothing on a server.
class FileWriteBack {
public:
    // Uses the descriptor SQLite holds on the connection's file; it opens and closes none of its own.
    explicit FileWriteBack(const Connection &connection);

    // Starts the writing once the file has grown by a few megabytes since the last start; to be called
    // after each part of a load. Uses no connection, so it may run beside the connection's work.
    void step();

private:
    struct stat file_ {};   // the database file, as it was when the load began
    int fd_ = -1;           // SQLite's descriptor on it, or -1
    off_t started_ = 0;     // the file's size at the last start
};

}  // namespace platform::db
