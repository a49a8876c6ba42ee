#include "platform/db/KeyedReadsScope.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace platform::db {

KeyedReadsScope::KeyedReadsScope(Connection &connection, int kib)
    : connection_(connection)
{
    if (connection_.engine() == Connection::Engine::Postgres) {
        connection_.execute(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        serial_ = true;
        return;
    }
    Query size(connection_, QStringLiteral("PRAGMA cache_size"));
    size.exec();
    if (size.next())
        pagesBefore_ = size.value(0).toLongLong();
    connection_.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
}

KeyedReadsScope::~KeyedReadsScope()
{
    if (!connection_.isOpen())
        return;
    try {
        if (serial_)
            connection_.execute(QStringLiteral("RESET max_parallel_workers_per_gather"));
        else if (pagesBefore_)
            connection_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(*pagesBefore_));
    } catch (const Error &) {
        // The connection keeps the setting: it costs memory or speed, never a row.
    }
}

}  // namespace platform::db
