#include "platform/db/KeyedReadsScope.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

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

// SQLite's figure read back, or nothing when it gives none.
std::optional<qlonglong> pragma(Connection &connection, const QString &name)
{
    Query q(connection, QStringLiteral("PRAGMA ") + name);
    q.exec();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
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
    } catch (const Error &) {
        // The connection keeps the setting: it costs memory or speed, never a row.
    }
}

}  // namespace platform::db
