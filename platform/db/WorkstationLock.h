#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform::db {

class Transaction;

// A claim on work that one workstation does at a time, whichever workstations run it at once. It is
// taken without waiting and held until the object goes, and it is gone with the process that holds
// it, so work cut short never keeps another workstation from it.
//
// On an SQLite file it is the write lock of a small lock database beside the file of `near` (shared by
// every workstation that opens that folder); on a database server a session lock of near's session,
// named after `name` alone: the server's locks belong to its database, so the lock is the practice's,
// whatever schema (folder) near works in and whatever folder the workstation has.
//
// A lock database the program cannot use as a lock is never taken as held: one this user cannot
// write (a second user of the machine, a file made by another without group write access), a link
// (never followed), or a file that is no lock database (a folder, a named pipe, other content) makes
// take() throw Error::unusableLock with a message that names the file and says what to do. The lock
// databases it makes itself every user of the folder's group can write.
class WorkstationLock {
public:
    // `fileName`: the lock database's name in the folder of near's file; `name`: the lock's name on a
    // server. Both are program constants.
    WorkstationLock(Connection &near, const char *fileName, const char *name);
    ~WorkstationLock();
    WorkstationLock(const WorkstationLock &) = delete;
    WorkstationLock &operator=(const WorkstationLock &) = delete;

    // On a server, the earlier version of the program took this lock under another key: the lock's
    // name followed by the schema its connection worked in, a folder's schema named after the folder's
    // path on that workstation ("folder_<hash>"). While workstations of both versions work in one
    // practice, take() takes that key too for each such schema that holds `table` (the table that
    // folder's work makes) or whose key a session holds, so that neither version starts the work while
    // the other does it. A program constant.
    void alsoTakeEarlierKeys(const char *table) { earlierTable_ = table; }

    // Takes the lock without waiting. False when another holds it. Throws Error (isUnusableLock()
    // for a lock database that cannot serve, or a workstation of the earlier version holding the
    // earlier key: the message names its schema and its session).
    bool take();

    // The lock database's path for `near` (SQLite).
    QString filePath() const;

private:
    bool takeFile();
    void takeEarlierKeys();
    void releaseEarlierKeys();

    Connection &near_;
    const char *fileName_;
    const char *name_;
    Connection lock_;
    std::unique_ptr<Transaction> held_;
    bool serverLock_ = false;
    const char *earlierTable_ = nullptr;
    QStringList earlierHeld_;   // the schemas whose earlier key this lock holds
};

}  // namespace platform::db
