#include "platform/PrivateFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

void keepNewFilesFromOthers()
{
    // The mask can only be read by setting it: set it, then put it back with the others' bits added.
    const mode_t mask = ::umask(S_IRWXO);
    ::umask(mask | S_IRWXO);
}

unsigned creationMask()
{
    // The kernel shows the mask of a process without changing it; setting it to read it would race
    // with files made meanwhile by other threads.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask;
            }
        }
    }
    return 022;
}

unsigned privateMode(unsigned bits)
{
    return bits & 0777 & ~(creationMask() | S_IRWXO);
}

bool givePrivateFileMode(const QString &path)
{
    const mode_t mode = privateMode(S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace platform
