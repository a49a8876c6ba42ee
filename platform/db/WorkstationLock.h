#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <memory>

namespace platform::db {

class Transaction;

// A claim on work that one workstation does at a time, whichever workstations run it at once. It is
// taken without waiting and held until the object goes, and it is gone with the process that holds
// it, so work cut short never keeps another workstation from it.
//
// On an SQLite file it is the write lock of a small lock database beside the file of `near` (shared by
// every workstation that opens that folder); on a database server a session lock of near's session,
// named after `name` and near's schema.
class WorkstationLock {
public:
    // `fileName`: the lock database's name in the folder of near's file; `name`: the lock's name on a
    // server. Both are program constants.
    WorkstationLock(Connection &near, const char *fileName, const char *name);
    ~WorkstationLock();
    WorkstationLock(const WorkstationLock &) = delete;
    WorkstationLock &operator=(const WorkstationLock &) = delete;

    // Takes the lock without waiting. False when another holds it. Throws Error.
    bool take();

private:
    Connection &near_;
    const char *fileName_;
    const char *name_;
    Connection lock_;
    std::unique_ptr<Transaction> held_;
    bool serverLock_ = false;
};

}  // namespace platform::db
