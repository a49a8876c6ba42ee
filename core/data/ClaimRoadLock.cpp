#include "core/data/ClaimRoadLock.h"

ClaimRoadLock::ClaimRoadLock(platform::db::Connection &own) : lock_(own, LockFileName, "claims road ") {}

QString ClaimRoadLock::busyMessage()
{
    return QStringLiteral("Claims are being built or sent at another workstation. Try again when it has finished.");
}
