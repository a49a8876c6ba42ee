#include "claims/builder/StagedClaimFile.h"

#include "platform/CrashPoints.h"
#include "platform/DurableFiles.h"
#include "platform/StoredFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCryptographicHash>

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

// The claim file name a temporary file stands for: ".NAME.<id>.building" gives "NAME".
QString claimFileNameOf(const QString &stagedName)
{
    return stagedName.mid(1, stagedName.size() - 1 - 1 - IdLength - int(std::strlen(".building")));
}

// Removes one temporary file when no build holds it: it is locked first, so a build that is writing
// it keeps it, and removed only while this process holds the lock on the very file the name stands for.
// A temporary file that also has its claim file name is a build killed while the file took its name,
// before it was handed on: the claim file name goes first, so that no build reports a file no one
// was told of.
bool removeIfLeftOver(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lockWithoutWaiting(fd) == Lock::Taken && sameFile(fd, path)) {
        const QFileInfo staged(path);
        const QString named = staged.absolutePath() + QLatin1Char('/') + claimFileNameOf(staged.fileName());
        if (info.st_nlink > 1 && sameFile(fd, named))
            ::unlink(encoded(named).constData());
        removed = ::unlink(encoded(path).constData()) == 0;
    }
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

StagedClaimFile::Opening StagedClaimFile::open(QString *error)
{
    const QFileInfo info(target_);
    // The temporary name is the claim file name's own: a build that makes it has the name to itself
    // until it finishes or goes, and a name another running build holds is taken.
    const QByteArray id = QCryptographicHash::hash(QFile::encodeName(info.fileName()), QCryptographicHash::Sha1).toHex().left(IdLength);
    file_.setFileName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + QString::fromLatin1(id)
                      + QStringLiteral(".building"));
    for (int attempt = 0; attempt < MostTries; ++attempt) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(file_.fileName()) || QFileInfo(file_.fileName()).isSymLink())
                return Opening::NameTaken;
            break;
        }
        // Locked at once; a build that cleaned up the folder between the making and the lock has
        // taken the file away, and it is made again. A folder whose file system keeps no locks
        // is written all the same (its leftovers then stay: none can be told from a running build's).
        const Lock lock = lockWithoutWaiting(file_.handle());
        const bool ours = sameFile(file_.handle(), file_.fileName());
        if (lock != Lock::Held && ours) {
            // A file finished under the name before: the name is taken.
            if (QFileInfo::exists(target_) || QFileInfo(target_).isSymLink()) {
                discard();
                return Opening::NameTaken;
            }
            return Opening::Opened;
        }
        if (ours)
            QFile::remove(file_.fileName());
        file_.close();
    }
    if (error)
        *error = QStringLiteral("The claim file \"%1\" could not be created: %2")
                     .arg(target_, file_.errorString().isEmpty() ? QStringLiteral("it could not be locked") : file_.errorString());
    return Opening::Failed;
}

bool StagedClaimFile::commit(QString *error)
{
    if (!file_.isOpen())
        return false;
    const QFileInfo info(target_);
    const QString stagedName = QFileInfo(file_.fileName()).fileName();
    QString why;
    const platform::storedfiles::Folder folder = platform::storedfiles::Folder::open(info.absolutePath(), QString(), false, &why);
    if (!folder.isOpen())
        why = QStringLiteral("The claim file \"%1\" could not be named: %2").arg(target_, why);
    else if (!file_.flush())
        why = QStringLiteral("The claim file \"%1\" could not be written: %2").arg(target_, file_.errorString());
    else if (::fsync(file_.handle()) != 0)
        why = QStringLiteral("The claim file \"%1\" could not be written to the disk.").arg(target_);
    // The claim file name is given as a second name of the temporary file, which never replaces a
    // file; the temporary name goes only once the claim file name is on the disk. A build killed in
    // between leaves both names, which the next build knows for a file never handed on, and removes.
    bool secondName = false;
    if (why.isEmpty()) {
        QString failed;
        platform::storedfiles::Placed placed = platform::storedfiles::linkWithoutReplacing(folder, stagedName, info.fileName(), &failed);
        secondName = placed == platform::storedfiles::Placed::Done;
        // A disk that keeps no second names: a rename that never replaces.
        if (placed == platform::storedfiles::Placed::Failed)
            placed = platform::storedfiles::renameWithoutReplacing(folder, stagedName, info.fileName(), &failed);
        if (placed == platform::storedfiles::Placed::Taken)
            failed = QStringLiteral("another file has that name");
        if (placed != platform::storedfiles::Placed::Done)
            why = QStringLiteral("The claim file \"%1\" could not be named: %2").arg(target_, failed);
    }
    if (!why.isEmpty()) {
        discard();
        if (error)
            *error = why;
        return false;
    }
    const QString folderPath = info.absolutePath();
    bool onDisk = platform::files::syncFolder(folderPath);
    if (onDisk && secondName) {
        platform::crashpoints::reached("claim-file-named", target_);
        ::unlink(encoded(file_.fileName()).constData());
        onDisk = platform::files::syncFolder(folderPath);
    }
    // The name is the file's now; the lock goes with the closing.
    file_.close();
    if (!onDisk) {
        // A file whose name may not outlast a power cut is not reported as built, so it does not stay.
        QFile::remove(target_);
        QFile::remove(file_.fileName());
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
