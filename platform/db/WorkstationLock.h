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
    // path on that workstation ("folder_<hash>", made when the folder is first opened there). Which
    // path another workstation has cannot be known, so while workstations of both versions may work in
    // one practice take() takes that key for every such schema, whatever that workstation did before
    // (`table`: the table its work makes; schemas holding `notWith`, a table only folders of another
    // kind hold, are left out), and confirm() takes it for schemas made since. Neither version starts
    // the work while the other does it. Program constants.
    void alsoTakeEarlierKeys(const char *table, const char *notWith)
    {
        earlierTable_ = table;
        earlierNotWith_ = notWith;
    }

    // Takes the lock without waiting. False when another holds it. Throws Error (isUnusableLock()
    // for a lock database that cannot serve, or a workstation of the earlier version holding the
    // earlier key: the message names its schema and its session).
    bool take();

    // Before the work's result is kept: a workstation of the earlier version that first opened the
    // practice after take() is kept out now, or, when it is at the work or did it meanwhile (its
    // schema holds the work's table), the result must not be kept: throws Error (isUnusableLock(),
    // naming its schema and saying to upgrade every workstation). Nothing on SQLite.
    void confirm();

    // The lock database's path for `near` (SQLite).
    QString filePath() const;

private:
    bool takeFile();
    QStringList earlierSchemas(bool madeSince);
    void takeEarlierKeys(const QStringList &schemas);
    [[noreturn]] void refuseEarlier(const QString &why);
    void releaseEarlierKeys();

    Connection &near_;
    const char *fileName_;
    const char *name_;
    Connection lock_;
    std::unique_ptr<Transaction> held_;
    bool serverLock_ = false;
    const char *earlierTable_ = nullptr;
    const char *earlierNotWith_ = nullptr;
    QStringList earlierHeld_;   // the schemas whose earlier key this lock holds
};

}  // namespace platform::db
