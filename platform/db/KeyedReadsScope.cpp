#include "platform/db/KeyedReadsScope.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteStatement.h"

#include <sqlite3.h>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace platform::db {

namespace {

// The session's setting of a server parameter, as the server prints it.
QString setting(Connection &connection, const char *name)
{
    Query q(connection, QStringLiteral("SELECT current_setting(:name)"));
    q.bind(QStringLiteral(":name"), QString::fromLatin1(name));
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

// Sets a server parameter for the rest of the session; `value` is text the server reads.
void set(Connection &connection, const char *name, const QString &value)
{
    Query q(connection, QStringLiteral("SELECT set_config(:name, :value, false)"));
    q.bind(QStringLiteral(":name"), QString::fromLatin1(name));
    q.bind(QStringLiteral(":value"), value);
    q.exec();
}

// An index page read costs this many times a page read in table order while the scope lives.
constexpr double KeyedPageCost = 1.1;

// How much of an SQLite file is read in place (SQLite reads what lies beyond as before).
constexpr qlonglong MappedBytes = qlonglong(1) << 30;

// SQLite's figure read back, or nothing when it gives none.
std::optional<qlonglong> pragma(Connection &connection, const QString &name)
{
    Query q(connection, QStringLiteral("PRAGMA ") + name);
    q.exec();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Whether the connection's file lies on a disk of this machine, by the kinds of file system known to be
// local. A file read in place that becomes unreadable (a share whose server went away) ends the program
// with a signal instead of giving SQLite an error to report, so any other kind is read as before.
bool onLocalDisk(const Connection &connection)
{
    if (!connection.sqlite())
        return false;
    const char *name = sqlite3_db_filename(connection.sqlite()->db(), "main");
    struct statfs fs {};
    if (!name || !*name || ::statfs(name, &fs) != 0)
        return false;
    switch (fs.f_type) {
    case EXT4_SUPER_MAGIC:   // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

}  // namespace

KeyedReadsScope::KeyedReadsScope(Connection &connection, int kib)
    : connection_(connection)
{
    if (connection_.engine() == Connection::Engine::Postgres) {
        workersBefore_ = setting(connection_, "max_parallel_workers_per_gather");
        pageCostBefore_ = setting(connection_, "random_page_cost");
        set(connection_, "max_parallel_workers_per_gather", QStringLiteral("0"));
        const double keyed = KeyedPageCost * setting(connection_, "seq_page_cost").toDouble();
        if (keyed < pageCostBefore_->toDouble())
            set(connection_, "random_page_cost", QString::number(keyed));
        return;
    }
    pagesBefore_ = pragma(connection_, QStringLiteral("cache_size"));
    connection_.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
    if (onLocalDisk(connection_)) {
        mappedBefore_ = pragma(connection_, QStringLiteral("mmap_size"));
        connection_.execute(QStringLiteral("PRAGMA mmap_size = %1").arg(MappedBytes));
    }
}

KeyedReadsScope::~KeyedReadsScope()
{
    if (!connection_.isOpen())
        return;
    try {
        if (workersBefore_)
            set(connection_, "max_parallel_workers_per_gather", *workersBefore_);
        if (pageCostBefore_)
            set(connection_, "random_page_cost", *pageCostBefore_);
        if (pagesBefore_)
            connection_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(*pagesBefore_));
        if (mappedBefore_)
            connection_.execute(QStringLiteral("PRAGMA mmap_size = %1").arg(*mappedBefore_));
    } catch (const Error &) {
        // The connection keeps the setting: it costs memory or speed, never a row.
    }
}

}  // namespace platform::db
