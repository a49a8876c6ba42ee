#pragma once

#include "platform/db/WorkstationLock.h"

#include <QString>

namespace posting {

// One posting (or undo) at a time in a practice, whatever runs at once: two workstations posting the
// same reviewed remittance would otherwise both find its lines unposted and write them twice, and two
// remittances paying the same charges (a corrected check, a payment received twice), each reviewed
// before the other was posted, would each pay them. Held whole, a posting finds what the one before it
// wrote, as if they had been posted one after the other. The claim is held from the start of the
// posting to its end and is gone with the process that holds it, so a posting cut short never keeps
// the practice from being posted into again. On an SQLite file it is the write lock of a small lock
// database beside the practice database (shared by every workstation that opens the practice); on a
// database server a session lock of the practice's database. A posting.lock that cannot serve (not
// writable by this user, a link, not a lock database) refuses the posting: take() throws
// platform::db::Error with isUnusableLock() and a message naming the file.
class PostingClaim {
public:
    explicit PostingClaim(platform::db::Connection &practice);

    // Takes the claim without waiting. False when another posting holds it. Throws platform::db::Error.
    bool take() { return lock_.take(); }

    // Why a posting or undo did not start while another held the claim.
    static QString busyMessage();

    // The lock database's file name, beside the practice database.
    static constexpr const char *LockFileName = "posting.lock";

private:
    platform::db::WorkstationLock lock_;
};

}  // namespace posting
