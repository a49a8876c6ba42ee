#include "platform/db/WorkstationLock.h"

#include "platform/FileRoutines.h"
#include "platform/GroupFiles.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace {

// The session lock's key on a server: the program's class of locks and the lock's name. A server's
// locks belong to its database, which is the practice: nothing of the workstation's folders is in it.
constexpr const char *ServerKey = "1414745166, hashtext(CAST(:name AS TEXT))";

// The key the earlier version took the lock under: the lock's name followed by the name of the schema
// its connection worked in, as one 64-bit key.
constexpr const char *EarlierKey = "CAST(hashtext(CAST(:name AS TEXT) || CAST(:schema AS TEXT)) AS bigint)";

// The condition on pg_locks `l` of a session holding the earlier key of schema `n`'s name.
constexpr const char *EarlierKeyHeld =
    "l.locktype = 'advisory' AND l.objsubid = 1 AND l.granted "
    "AND CAST(l.classid AS bigint) = (CAST(hashtext(CAST(:name AS TEXT) || n.nspname) AS bigint) >> 32) & 4294967295 "
    "AND CAST(l.objid AS bigint) = CAST(hashtext(CAST(:name AS TEXT) || n.nspname) AS bigint) & 4294967295";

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
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        const QString folder = groupfiles::cannotMakeFilesIn(QFileInfo(path).absolutePath());
        throw Error::unusableLock(QStringLiteral("This user (%1) cannot make the lock file %2 (%3), so the work was not "
                                                 "started. %4")
                                      .arg(groupfiles::userName(), path, why,
                                           folder.isEmpty() ? QStringLiteral("The folder must be writable by every user of the practice.")
                                                            : folder));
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
        refuseNotALock(path, files::kindOfEntry(st.st_mode));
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
    releaseEarlierKeys();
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
        if (serverLock_ && earlierTable_)
            takeEarlierKeys(earlierSchemas(false));
        return serverLock_;
    }
    return takeFile();
}

QStringList WorkstationLock::earlierSchemas(bool madeSince)
{
    // Every schema named after a path, but those of folders of another kind, and any whose earlier key
    // a session holds.
    Query schemas(near_, QStringLiteral("SELECT n.nspname FROM pg_catalog.pg_namespace n WHERE n.nspname LIKE 'folder\\_%' "
                                        "AND (NOT EXISTS (SELECT 1 FROM pg_catalog.pg_class c WHERE c.relnamespace = n.oid "
                                        "AND c.relname = :notWith) OR EXISTS (SELECT 1 FROM pg_catalog.pg_locks l WHERE %1)) "
                                        "ORDER BY 1")
                                .arg(QLatin1String(EarlierKeyHeld)));
    schemas.bind(QStringLiteral("name"), QString::fromLatin1(name_))
        .bind(QStringLiteral("notWith"), QString::fromLatin1(earlierNotWith_ ? earlierNotWith_ : ""))
        .exec();
    QStringList out;
    while (schemas.next()) {
        const QString schema = schemas.value(0).toString();
        if (!madeSince || !earlierHeld_.contains(schema))
            out << schema;
    }
    return out;
}

void WorkstationLock::takeEarlierKeys(const QStringList &schemas)
{
    for (const QString &schema : schemas) {
        Query take(near_, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(QLatin1String(EarlierKey)));
        take.bind(QStringLiteral("name"), QString::fromLatin1(name_)).bind(QStringLiteral("schema"), schema).exec();
        if (take.next() && take.value(0).toBool()) {
            earlierHeld_ << schema;
            continue;
        }
        // A workstation of the earlier version is at this work: whose session it is, in words.
        Query holder(near_, QStringLiteral("SELECT a.pid, host(a.client_addr), a.application_name, "
                                           "to_char(a.backend_start, 'MM/DD/YYYY HH24:MI') FROM pg_catalog.pg_namespace n "
                                           "JOIN pg_catalog.pg_locks l ON %1 JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
                                           "WHERE n.nspname = :schema")
                                .arg(QLatin1String(EarlierKeyHeld)));
        holder.bind(QStringLiteral("name"), QString::fromLatin1(name_)).bind(QStringLiteral("schema"), schema).exec();
        QString session = QStringLiteral("a session that has ended since");
        if (holder.next()) {
            const QString from = holder.value(1).toString();
            const QString program = holder.value(2).toString();
            session = QStringLiteral("session %1 on the server%2%3, connected since %4")
                          .arg(holder.value(0).toString(),
                               from.isEmpty() ? QStringLiteral(" (on the server's own machine)") : QStringLiteral(" from %1").arg(from),
                               program.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(program), holder.value(3).toString());
        }
        refuseEarlier(QStringLiteral("A workstation still on the earlier version of Tessaline is doing this work now "
                                             "(its tables are in schema \"%1\" of the practice database; %2), so it was not "
                                             "started here.")
                                  .arg(schema, session));
    }
}

void WorkstationLock::confirm()
{
    if (!serverLock_ || !earlierTable_)
        return;
    const QStringList made = earlierSchemas(true);
    takeEarlierKeys(made);
    // A schema made since take() whose work table is there: its workstation did the work meanwhile.
    for (const QString &schema : made) {
        Query done(near_, QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                                         "c.relnamespace WHERE n.nspname = :schema AND c.relname = :table"));
        done.bind(QStringLiteral("schema"), schema).bind(QStringLiteral("table"), QString::fromLatin1(earlierTable_)).exec();
        if (done.next())
            refuseEarlier(QStringLiteral("A workstation still on the earlier version of Tessaline began working in the "
                                                 "practice meanwhile and did this work at the same time (its tables are in "
                                                 "schema \"%1\" of the practice database), so what was done here is not "
                                                 "kept.")
                                      .arg(schema));
    }
}

void WorkstationLock::refuseEarlier(const QString &why)
{
    releaseEarlierKeys();
    Query(near_, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(ServerKey)))
        .bind(QStringLiteral("name"), QString::fromLatin1(name_))
        .exec();
    serverLock_ = false;
    throw Error::unusableLock(why + QStringLiteral(" Every workstation of the practice must be upgraded to this version; "
                                                   "until then try again when that workstation has finished."));
}

void WorkstationLock::releaseEarlierKeys()
{
    for (const QString &schema : std::exchange(earlierHeld_, {})) {
        try {
            Query(near_, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(EarlierKey)))
                .bind(QStringLiteral("name"), QString::fromLatin1(name_))
                .bind(QStringLiteral("schema"), schema)
                .exec();
        } catch (const Error &) {
            // The lock goes with the session.
        }
    }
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
