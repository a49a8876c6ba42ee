#include "core/data/ClaimRoadLock.h"

#include <QFile>

ClaimRoadLock::ClaimRoadLock(platform::db::Connection &own) : lock_(own, LockFileName, "claims road ")
{
    // A workstation of the earlier version builds in its own folder's schema, where its builds make the
    // verification tables; a remittance's work folder (its working tables, ERA1000 among them) is no
    // workstation's own folder.
    lock_.alsoTakeEarlierKeys("CVVerify", "ERA1000");
}

QString ClaimRoadLock::busyMessage()
{
    return QStringLiteral("Claims are being built or sent at another workstation. Try again when it has finished.");
}

void ClaimRoadLock::confirm(const QString &builtFile)
{
    try {
        lock_.confirm();
    } catch (...) {
        if (!builtFile.isEmpty())
            QFile::remove(builtFile);
        throw;
    }
}
