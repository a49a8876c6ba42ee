#pragma once

#include "platform/db/WorkstationLock.h"

#include <QString>

// One workstation at a time builds, sends and marks billed the claims of a practice. Each build drops
// and fills the verification tables of the practice's own table folder, and the claims marked billed
// after a send are the rows of those tables: two builds at once would each list the other's claims
// (or fail on a table the other had just dropped), and two sends of the same ready claims would bill
// them twice. The lock is held from before the tables are made until the claims are marked, and is
// gone with the process that holds it. On an SQLite file it is the write lock of a small lock database
// in the own table folder (shared by the workstations that share the data folder); on a database server
// a session lock of the practice's database, whatever folder each workstation has. A lock file that
// cannot serve (not writable by this user, a link, not a lock database) refuses the work: take()
// throws platform::db::Error with isUnusableLock() and a message naming the file.
class ClaimRoadLock {
public:
    // `own`: the connection on the practice's own table folder (the data module's connCorvessa).
    explicit ClaimRoadLock(platform::db::Connection &own);

    // Takes the lock without waiting. False while another workstation builds or sends the claims.
    // Throws platform::db::Error (isUnusableLock(): the lock file cannot serve, the work is refused).
    bool take() { return lock_.take(); }

    // Before the built file `builtFile` is told, kept or sent: when a workstation of the earlier version
    // began building at the same time (see WorkstationLock::confirm), or the server cannot say, the file
    // is deleted and platform::db::Error is thrown (isUnusableLock(): its message says to upgrade).
    void confirm(const QString &builtFile);

    // Why a build or send did not start while another held the lock.
    static QString busyMessage();

    // The lock database's file name, in the own table folder.
    static constexpr const char *LockFileName = "claims.lock";

private:
    platform::db::WorkstationLock lock_;
};
