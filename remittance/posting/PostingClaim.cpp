#include "remittance/posting/PostingClaim.h"

namespace posting {

// On a server the lock is named after the remittance's schema.
PostingClaim::PostingClaim(platform::db::Connection &work) : lock_(work, LockFileName, "remittance posting ") {}

QString PostingClaim::busyMessage()
{
    return QStringLiteral("This remittance is being posted or undone at another workstation. Nothing was written; "
                          "try again when that is done.");
}

}  // namespace posting
