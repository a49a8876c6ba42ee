#pragma once

#include "platform/db/WorkstationLock.h"

#include <QString>

namespace posting {

// One posting (or undo) of a remittance at a time, whatever runs at once: two workstations posting the
// same reviewed remittance would otherwise both find its lines unposted and write them twice. The claim
// is held from the start of the posting to its end and is gone with the process that holds it, so a
// posting cut short never keeps the remittance from being posted again. On an SQLite file it is the
// write lock of a small lock database beside the working tables (shared by every workstation that opens
// that folder); on a database server a session lock named after the remittance's schema.
class PostingClaim {
public:
    explicit PostingClaim(platform::db::Connection &work);

    // Takes the claim without waiting. False when another posting holds it. Throws platform::db::Error.
    bool take() { return lock_.take(); }

    // Why a posting or undo did not start while another held the claim.
    static QString busyMessage();

    // The lock database's file name, in the work folder.
    static constexpr const char *LockFileName = "posting.lock";

private:
    platform::db::WorkstationLock lock_;
};

}  // namespace posting
