#include "platform/db/WorkstationLock.h"

#include "platform/GroupFiles.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace {

// The session lock's key on a server: the program's class of locks and the lock's name. A server's
// locks belong to its database, which is the practice: nothing of the workstation's folders is in it.
constexpr const char *ServerKey = "1414745166, hashtext(CAST(:name AS TEXT))";

// What a lock file that is not a regular file is, in words.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

QString deleteIt(const QString &path)
{
    return QStringLiteral(" It holds nothing of the practice: when no one is working in the practice, delete %1 and try "
                          "again (Tessaline makes the lock file anew).")
        .arg(path);
}

[[noreturn]] void refuseNotALock(const QString &path, const QString &what)
{
    throw Error::unusableLock(QStringLiteral("The lock file %1 is %2, not a lock file of Tessaline, so the work was not "
                                             "started.")
                                  .arg(path, what)
                              + deleteIt(path));
}

[[noreturn]] void refuseUnwritable(const QString &path)
{
    throw Error::unusableLock(groupfiles::cannotWrite(path)
                              + QStringLiteral(" Tessaline cannot take the lock without it and did not start the work "
                                               "(without the lock another workstation could do the same work at once). "
                                               "Deleting it when no one is working in the practice also does: Tessaline "
                                               "makes it anew so that every user of that group can take it."));
}

// Makes the lock file where there is none: an empty file (an empty SQLite database) that the group
// sharing the folder may write, as the owner may, whatever the file-creation mask takes from the group.
void makeLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
    if (fd < 0) {
        if (errno == EEXIST)
            return;   // made at this moment by another: checked as any other
        throw Error::unusableLock(QStringLiteral("This user (%1) cannot make the lock file %2 (%3), so the work was not "
                                                 "started. The folder must be writable by every user of the practice.")
                                      .arg(groupfiles::userName(), path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
    groupfiles::share(path);
}

// Refuses a lock file that is a link, not a regular file, or not writable by this user.
void checkLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        makeLockFile(path);
        if (::lstat(name.constData(), &st) != 0)
            throw Error(QStringLiteral("The lock file %1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (S_ISLNK(st.st_mode))
        refuseNotALock(path, QStringLiteral("a link (Tessaline does not follow links to its lock files)"));
    if (!S_ISREG(st.st_mode))
        refuseNotALock(path, kindOf(st.st_mode));
    if (::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        refuseUnwritable(path);
}

}  // namespace

WorkstationLock::WorkstationLock(Connection &near, const char *fileName, const char *name)
    : near_(near), fileName_(fileName), name_(name)
{
}

WorkstationLock::~WorkstationLock()
{
    held_.reset();
    if (serverLock_) {
        try {
            Query(near_, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(ServerKey)))
                .bind(QStringLiteral("name"), QString::fromLatin1(name_))
                .exec();
        } catch (const Error &) {
            // The lock goes with the session.
        }
    }
}

QString WorkstationLock::filePath() const
{
    return QFileInfo(near_.path()).absolutePath() + QLatin1Char('/') + QString::fromLatin1(fileName_);
}

bool WorkstationLock::take()
{
    if (!near_.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    if (near_.engine() == Connection::Engine::Postgres) {
        Query q(near_, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(QLatin1String(ServerKey)));
        q.bind(QStringLiteral("name"), QString::fromLatin1(name_)).exec();
        serverLock_ = q.next() && q.value(0).toBool();
        return serverLock_;
    }
    return takeFile();
}

bool WorkstationLock::takeFile()
{
    const QString path = filePath();
    checkLockFile(path);
    try {
        lock_.openFile(path);
    } catch (const Error &e) {
        if (e.code() == QLatin1String("26"))
            refuseNotALock(path, QStringLiteral("not a lock database (its content is something else)"));
        throw;
    }
    // SQLite opens a file it may not write read-only, without a word: such a "write lock" is none.
    if (!lock_.sqlite() || sqlite3_db_readonly(lock_.sqlite()->db(), "main") != 0) {
        lock_.close();
        refuseUnwritable(path);
    }
    // Not waiting: the other workstation's work may run for minutes.
    lock_.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    try {
        held_ = std::make_unique<Transaction>(lock_, Transaction::Start::Writing);
    } catch (const Error &e) {
        lock_.close();
        // Another workstation holds the lock.
        if (e.isBusy())
            return false;
        // SQLITE_NOTADB: the file has other content.
        if (e.code() == QLatin1String("26"))
            refuseNotALock(path, QStringLiteral("not a lock database (its content is something else)"));
        throw;
    }
    return true;
}

}  // namespace platform::db
