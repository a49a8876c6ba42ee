#include "remittance/posting/PostingClaim.h"

#include "platform/db/Query.h"

#include <QFileInfo>

using platform::db::Connection;
using platform::db::Query;

namespace posting {

namespace {

// The session lock's name on a server: the practice's database.
constexpr const char *ServerKey = "hashtext('remittance posting ' || current_database())";

}  // namespace

PostingClaim::PostingClaim(Connection &practice) : practice_(practice) {}

PostingClaim::~PostingClaim()
{
    held_.reset();
    if (serverLock_) {
        try {
            Query(practice_, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(ServerKey))).exec();
        } catch (const platform::db::Error &) {
            // The lock goes with the session.
        }
    }
}

bool PostingClaim::take()
{
    if (practice_.engine() == Connection::Engine::Postgres) {
        Query q(practice_, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(QLatin1String(ServerKey)));
        q.exec();
        serverLock_ = q.next() && q.value(0).toBool();
        return serverLock_;
    }
    const QString path = QFileInfo(practice_.path()).absolutePath() + QLatin1Char('/') + QString::fromLatin1(LockFileName);
    lock_.openFile(path, true);
    // Not waiting: the other posting may run for minutes.
    lock_.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    try {
        held_ = std::make_unique<platform::db::Transaction>(lock_, platform::db::Transaction::Start::Writing);
    } catch (const platform::db::Error &e) {
        lock_.close();
        // SQLITE_BUSY, in any of its extended forms: the other posting holds the lock.
        if ((e.code().toInt() & 0xff) == 5)
            return false;
        throw;
    }
    return true;
}

QString PostingClaim::busyMessage()
{
    return QStringLiteral("A remittance of this practice is being posted or undone at another workstation. Nothing "
                          "was written; try again when that is done.");
}

}  // namespace posting
