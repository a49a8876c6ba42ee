#include "platform/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

InstanceLock::InstanceLock(const QString &name, const QString &folder)
{
    QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    lock_ = std::make_unique<QLockFile>(dir + QLatin1Char('/') + name + QStringLiteral(".lock"));
    // Never stale by age: only a lock whose process has ended is taken over.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    if (held_)
        lock_->unlock();
}

bool InstanceLock::tryAcquire()
{
    if (!held_)
        held_ = lock_->tryLock(0);
    return held_;
}

QString InstanceLock::lockFilePath() const
{
    return lock_->fileName();
}

}  // namespace platform
