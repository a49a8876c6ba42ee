#include "claims/builder/StagedClaimFile.h"

#include "platform/DurableFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int IdLength = 12;
constexpr int MostTries = 5;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether the name `path` still stands for the open file `fd` (no one removed or replaced it).
bool sameFile(int fd, const QString &path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(encoded(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class Lock { Taken, Held, Unsupported };

Lock lockWithoutWaiting(int fd)
{
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return Lock::Taken;
    return errno == EWOULDBLOCK ? Lock::Held : Lock::Unsupported;
}

// Removes one temporary file when no build holds it: it is locked first, so a build that is writing
// it keeps it, and removed only while this process holds the lock on the very file the name stands for.
bool removeIfLeftOver(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lockWithoutWaiting(fd) == Lock::Taken && sameFile(fd, path))
        removed = ::unlink(encoded(path).constData()) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

StagedClaimFile::StagedClaimFile(QString target) : target_(std::move(target)) {}

StagedClaimFile::~StagedClaimFile()
{
    discard();
}

bool StagedClaimFile::isStagedName(const QString &fileName)
{
    static const QRegularExpression form(QStringLiteral("^\\..+\\.[0-9a-f]{%1}\\.building$").arg(IdLength));
    return form.match(fileName).hasMatch();
}

int StagedClaimFile::removeLeftovers(const QString &folder)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.building")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (isStagedName(name) && removeIfLeftOver(QDir(folder).filePath(name)))
            ++removed;
    }
    return removed;
}

bool StagedClaimFile::open(QString *error)
{
    const QFileInfo info(target_);
    for (int attempt = 0; attempt < MostTries; ++attempt) {
        file_.setFileName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                          + QUuid::createUuid().toString(QUuid::Id128).left(IdLength) + QStringLiteral(".building"));
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Locked at once; a build that cleaned up the folder between the making and the lock has
        // taken the file away, and another name is tried. A folder whose file system keeps no locks
        // is written all the same (its leftovers then stay: none can be told from a running build's).
        const Lock lock = lockWithoutWaiting(file_.handle());
        const bool ours = sameFile(file_.handle(), file_.fileName());
        if (lock != Lock::Held && ours)
            return true;
        if (ours)
            QFile::remove(file_.fileName());
        file_.close();
    }
    if (error)
        *error = QStringLiteral("The claim file \"%1\" could not be created: %2")
                     .arg(target_, file_.errorString().isEmpty() ? QStringLiteral("it could not be locked") : file_.errorString());
    return false;
}

bool StagedClaimFile::commit(QString *error)
{
    if (!file_.isOpen())
        return false;
    QString why;
    if (!file_.flush())
        why = QStringLiteral("The claim file \"%1\" could not be written: %2").arg(target_, file_.errorString());
    else if (::fsync(file_.handle()) != 0)
        why = QStringLiteral("The claim file \"%1\" could not be written to the disk.").arg(target_);
    if (why.isEmpty() && std::rename(encoded(file_.fileName()).constData(), encoded(target_).constData()) != 0)
        why = QStringLiteral("The claim file \"%1\" could not be named: %2").arg(target_, QString::fromLocal8Bit(std::strerror(errno)));
    if (!why.isEmpty()) {
        discard();
        if (error)
            *error = why;
        return false;
    }
    // The name is the file's now; the lock goes with the closing.
    file_.close();
    if (!platform::files::syncFolder(QFileInfo(target_).absolutePath())) {
        // A file whose name may not outlast a power cut is not reported as built, so it does not stay.
        QFile::remove(target_);
        if (error)
            *error = QStringLiteral("The folder of the claim file \"%1\" could not be written to the disk.").arg(target_);
        return false;
    }
    return true;
}

std::optional<QByteArray> StagedClaimFile::writtenText()
{
    if (!file_.isOpen() || !file_.flush())
        return std::nullopt;
    QFile written(file_.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return std::nullopt;
    return written.readAll();
}

void StagedClaimFile::discard()
{
    if (!file_.isOpen())
        return;
    // Removed while still locked, so no other build takes it for a leftover of its own meanwhile.
    QFile::remove(file_.fileName());
    file_.close();
}
