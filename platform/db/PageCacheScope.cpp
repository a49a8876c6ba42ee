#include "platform/db/PageCacheScope.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace platform::db {

PageCacheScope::PageCacheScope(Connection &connection, int kib)
    : connection_(connection)
{
    if (connection_.engine() != Connection::Engine::Sqlite)
        return;
    Query size(connection_, QStringLiteral("PRAGMA cache_size"));
    size.exec();
    if (size.next())
        before_ = size.value(0).toLongLong();
    connection_.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
}

PageCacheScope::~PageCacheScope()
{
    if (!before_ || !connection_.isOpen())
        return;
    try {
        connection_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(*before_));
    } catch (const Error &) {
        // The connection keeps the larger cache: it costs memory, never a row.
    }
}

}  // namespace platform::db
