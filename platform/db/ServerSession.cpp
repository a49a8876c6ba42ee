#include "platform/db/ServerSession.h"

#include "platform/db/Connection.h"
#include "platform/db/ServerLoss.h"
#include "platform/db/PgStatement.h"

#include <QLoggingCategory>

#include <memory>

namespace platform::db::serversession {

namespace {

Q_LOGGING_CATEGORY(serverNotices, "tessaline.server", QtWarningMsg)

// The server's notices are for a developer who asks for them, never for the clerk's screen.
void keepNotice(void *, const char *message)
{
    qCInfo(serverNotices, "%s", message);
}

struct ClearResult {
    void operator()(PGresult *result) const { PQclear(result); }
};

// One statement through the extended protocol (never several), without parameters; its rows.
std::unique_ptr<PGresult, ClearResult> run(PGconn *connection, const char *sql)
{
    std::unique_ptr<PGresult, ClearResult> result(PQexecParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        const QString code = QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
        throw Error(QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed(), code.isEmpty() ? QStringLiteral("08006") : code,
                    Error::Source::Server);
    }
    return result;
}

}  // namespace

Error sharedSession(const QString &detail)
{
    return Error(QStringLiteral("The practice's database server is reached through a connection pool that gives this "
                                "workstation's session to other workstations between transactions (%1). Tessaline keeps "
                                "its claims and posting turns and its prepared statements in its own session: the pool "
                                "must give each workstation a session of its own for as long as it is connected (for "
                                "PgBouncer, pool_mode = session for the practice's database). Nothing was done.")
                     .arg(detail),
                 QStringLiteral("08004"), Error::Source::Server);
}

void settle(PGconn *connection)
{
    PQsetNoticeProcessor(connection, &keepNotice, nullptr);
    // A new session holds no prepared statement and no lock of its own; one that does was used by
    // another client and is handed on by a pool.
    const auto result = run(connection,
                            "SELECT set_config('standard_conforming_strings', 'on', false), "
                            "set_config('client_min_messages', 'warning', false), "
                            "(SELECT count(*) FROM pg_catalog.pg_prepared_statements), "
                            "(SELECT count(*) FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid())");
    const long long statements = QByteArray(PQgetvalue(result.get(), 0, 2)).toLongLong();
    const long long locks = QByteArray(PQgetvalue(result.get(), 0, 3)).toLongLong();
    if (statements > 0 || locks > 0)
        throw sharedSession(QStringLiteral("the new session came with %1 prepared statements and %2 locks of another client")
                                .arg(statements)
                                .arg(locks));
}

Error connectionLost(const QString &detail)
{
    return Error(QStringLiteral("The connection to the database server was lost (%1). Work not saved before is not in the "
                                "database; try again once the server can be reached.")
                     .arg(detail),
                 QStringLiteral("08006"), Error::Source::Server);
}

bool lost(const Connection &db)
{
    if (db.engine() != Connection::Engine::Postgres)
        return false;
    PGconn *connection = db.postgres() ? db.postgres()->connection() : nullptr;
    return !db.isOpen() || !connection || PQstatus(connection) == CONNECTION_BAD;
}

QString literal(PGconn *connection, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    char *escaped = connection ? PQescapeLiteral(connection, utf8.constData(), std::size_t(utf8.size())) : nullptr;
    if (!escaped)
        throw Error(QStringLiteral("Unable to write a text for the database server: %1")
                        .arg(QString::fromUtf8(connection ? PQerrorMessage(connection) : "not connected").trimmed()));
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

}  // namespace platform::db::serversession
