#include "platform/db/SqliteFiles.h"

#include "platform/GroupFiles.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace platform::db::sqlitefiles {

namespace {

sqlite3_vfs *systemVfs = nullptr;
sqlite3_vfs groupVfs {};

// The system's own opening of the file, then, for a journal or log this user has just made, the group
// of its database. The database's name is the journal's up to its last "-" ("-journal", "-wal",
// "-mj…" of a transaction over several databases).
int openKeepingGroup(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_CREATE)
        && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL))) {
        if (const char *dash = std::strrchr(name, '-'); dash && dash != name) {
            const QString path = QFile::decodeName(name);
            groupfiles::shareGroupOf(path, QFile::decodeName(QByteArray(name, int(dash - name))));
        }
    }
    return rc;
}

bool usable(const QByteArray &name)
{
    return ::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) == 0;
}

}  // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        systemVfs = sqlite3_vfs_find(nullptr);
        if (!systemVfs)
            return;
        groupVfs = *systemVfs;
        groupVfs.pNext = nullptr;
        groupVfs.zName = "tessaline-group";
        groupVfs.xOpen = openKeepingGroup;
        sqlite3_vfs_register(&groupVfs, 1);
    });
}

QString whatStops(const QString &path)
{
    QStringList found;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !usable(name))
        found << groupfiles::cannotWrite(path);
    const QString folder = groupfiles::cannotMakeFilesIn(QFileInfo(path).absolutePath());
    if (!folder.isEmpty())
        found << folder;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        const QByteArray sideName = QFile::encodeName(side);
        if (::lstat(sideName.constData(), &st) == 0 && !usable(sideName))
            found << groupfiles::cannotWrite(side)
                         + QStringLiteral(" SQLite keeps it beside the database %1 while a piece of work writes the "
                                          "database; one left there by work that was stopped half-way is read and undone "
                                          "by whoever opens the database next, before anything else.")
                               .arg(path);
    }
    return found.join(QLatin1Char(' '));
}

QString explained(sqlite3 *db, int code, const QString &text)
{
    const int primary = code & 0xff;
    if (!db || (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN && primary != SQLITE_PERM))
        return text;
    const char *file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return text;
    const QString path = QFile::decodeName(file);
    QString why = whatStops(path);
    // A database SQLite holds read-only though nothing on the disk says why (its rights changed since).
    if (why.isEmpty() && primary == SQLITE_READONLY)
        why = groupfiles::cannotWrite(path);
    return why.isEmpty() ? text : why + QStringLiteral(" (") + text + QLatin1Char(')');
}

}  // namespace platform::db::sqlitefiles
