#pragma once

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>

namespace testsupport {

// A disk of its own of `size` (a tmpfs), mounted in a mount namespace of the test's own so that it goes
// with the test process whatever happens to it, and unmounted when the object goes. error() says why
// there is none (mounting needs the right to).
class SmallDisk {
public:
    explicit SmallDisk(const char *size)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            error_ = QStringLiteral("no mount namespace of its own: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) != 0)
            error_ = QStringLiteral("a tmpfs cannot be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
        else
            mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    QString path() const { return dir_.path(); }
    QString error() const { return error_; }

private:
    testsupport::TempDir dir_;
    QString error_;
    bool mounted_ = false;
};

}  // namespace testsupport
