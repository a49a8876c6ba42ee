#include "platform/db/WorkstationLock.h"

#include "platform/db/Query.h"

#include <QFileInfo>

namespace platform::db {

namespace {

// The session lock's key on a server: the lock's name followed by the schema the work runs in.
constexpr const char *ServerKey = "hashtext(CAST(:name AS TEXT) || current_schema())";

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
    lock_.openFile(QFileInfo(near_.path()).absolutePath() + QLatin1Char('/') + QString::fromLatin1(fileName_), true);
    // Not waiting: the other workstation's work may run for minutes.
    lock_.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    try {
        held_ = std::make_unique<Transaction>(lock_, Transaction::Start::Writing);
    } catch (const Error &e) {
        lock_.close();
        // Another workstation holds the lock.
        if (e.isBusy())
            return false;
        throw;
    }
    return true;
}

}  // namespace platform::db
