#include "remittance/posting/PostingClaim.h"

namespace posting {

// The lock is taken beside the practice, so it covers every remittance posted into it.
PostingClaim::PostingClaim(platform::db::Connection &practice)
    : lock_(practice, LockFileName, "remittance posting ")
{
}

QString PostingClaim::busyMessage()
{
    return QStringLiteral("A remittance of this practice is being posted or undone at another workstation. Nothing "
                          "was written; try again when that is done.");
}

}  // namespace posting
