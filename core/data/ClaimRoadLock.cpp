#include "core/data/ClaimRoadLock.h"

ClaimRoadLock::ClaimRoadLock(platform::db::Connection &own) : lock_(own, LockFileName, "claims road ")
{
    // A workstation of the earlier version builds in its own folder's schema, where its builds make the
    // verification tables.
    lock_.alsoTakeEarlierKeys("CVVerify");
}

QString ClaimRoadLock::busyMessage()
{
    return QStringLiteral("Claims are being built or sent at another workstation. Try again when it has finished.");
}
