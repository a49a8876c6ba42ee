#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace platform {

// A named lock that only one process holds at a time (the Windows named mutex). It lives in the
// user's runtime folder and is released when the holder ends, even when it crashes: a lock whose
// holder no longer runs is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString &name, const QString &folder = {});
    ~InstanceLock();

    // True when this process now holds the lock; false when another running process does.
    bool tryAcquire();
    bool isHeld() const { return held_; }
    QString lockFilePath() const;

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

}  // namespace platform
