#include "platform/FolderTurn.h"

#include "platform/GroupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString withoutTrailingSlash(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A write lock on the whole file, of this open file (not of the process: a second open of the file
// in this process does not share it, and closing another descriptor does not release it). A disk
// that knows no such locks takes the process's.
bool lockWhole(int fd, int *error)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno == EINVAL) {
        lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &lock) == 0)
            return true;
    }
    *error = errno;
    return false;
}

}  // namespace

QString FolderTurn::lockPath(const QString &folder)
{
    return withoutTrailingSlash(folder) + QStringLiteral(".lock");
}

FolderTurn::FolderTurn(const QString &folder) : folder_(withoutTrailingSlash(folder)), path_(lockPath(folder)) {}

FolderTurn::~FolderTurn()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FolderTurn::Outcome FolderTurn::take()
{
    if (fd_ >= 0)
        return Outcome::Held;
    message_.clear();
    const auto unusable = [this](const QString &why) {
        message_ = QStringLiteral("The lock file %1 cannot serve (%2), so Tessaline cannot tell whether another "
                                  "workstation is restoring or backing up %3. The folder must be writable by every "
                                  "user of the practice; a lock file that is a link, a folder or a named pipe can be "
                                  "deleted when no one is working in the practice (Tessaline makes it anew).")
                       .arg(path_, why, folder_);
        return Outcome::Unusable;
    };
    // Never through a link, never waiting on a named pipe; only a regular file serves.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0666);
    if (fd < 0)
        return unusable(errno == ELOOP ? QStringLiteral("it is a link") : systemError(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unusable(QStringLiteral("it is not a regular file"));
    }
    // Made by this user (now or before): every clerk of the practice's group takes the same turn.
    if (st.st_uid == ::geteuid())
        groupfiles::share(path_);
    int error = 0;
    if (!lockWhole(fd, &error)) {
        ::close(fd);
        if (error == EAGAIN || error == EACCES) {
            message_ = QStringLiteral("Another workstation (or another window of Tessaline) is restoring or backing up "
                                      "%1, or putting back what a restore cut short left beside it. Try again when it "
                                      "is done.")
                           .arg(folder_);
            return Outcome::Busy;
        }
        return unusable(systemError(error));
    }
    fd_ = fd;
    return Outcome::Held;
}

}  // namespace platform
