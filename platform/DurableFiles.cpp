#include "platform/DurableFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::files {
namespace {

// Opens `path` with `flags` and runs `flush` (fsync, syncfs) on it.
bool syncPath(const QString &path, int flags, int (*flush)(int))
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = flush(fd);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0;
}

}  // namespace

bool syncFile(const QString &path)
{
    return syncPath(path, O_RDONLY, ::fsync);
}

bool syncFolder(const QString &folder)
{
    return syncPath(folder.isEmpty() ? QStringLiteral(".") : folder, O_RDONLY | O_DIRECTORY, ::fsync);
}

bool syncFileAndFolder(const QString &path)
{
    return syncFile(path) && syncFolder(QFileInfo(path).absolutePath());
}

bool syncFileSystem(const QString &path)
{
    return syncPath(path, O_RDONLY, ::syncfs);
}

}  // namespace platform::files
