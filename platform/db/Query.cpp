#include "platform/db/Query.h"

#include "platform/db/Values.h"

#include <QSqlError>

namespace platform::db {

Query::Query(Connection &connection, const QString &sql)
    : sql_(sql), query_(connection.handle())
{
    if (!connection.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    if (!query_.prepare(sql)) {
        const QSqlError err = query_.lastError();
        throw Error(err.text() + QStringLiteral("\n") + sql, err.nativeErrorCode());
    }
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    query_.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
    return *this;
}

Query &Query::bindAt(int position, const QVariant &value)
{
    query_.bindValue(position, value);
    return *this;
}

Query &Query::exec()
{
    if (!query_.exec()) {
        const QSqlError err = query_.lastError();
        throw Error(err.text(), err.nativeErrorCode());
    }
    return *this;
}

QVariant Query::value(const QString &column) const
{
    const int index = query_.record().indexOf(column);
    if (index < 0)
        throw Error(QStringLiteral("Column not found: %1").arg(column));
    return query_.value(index);
}

QString Query::text(const QString &column) const
{
    return values::text(value(column));
}

QDate Query::date(const QString &column) const
{
    return values::date(value(column));
}

bool Query::flag(const QString &column) const
{
    return values::flag(value(column));
}

Transaction::Transaction(Connection &connection)
    : connection_(connection)
{
    if (!connection_.handle().transaction())
        throw Error(QStringLiteral("Unable to start a transaction: ") + connection_.handle().lastError().text(),
                    connection_.handle().lastError().nativeErrorCode());
}

Transaction::~Transaction()
{
    if (!done_)
        connection_.handle().rollback();
}

void Transaction::commit()
{
    if (!connection_.handle().commit())
        throw Error(QStringLiteral("Unable to commit: ") + connection_.handle().lastError().text(),
                    connection_.handle().lastError().nativeErrorCode());
    done_ = true;
}

}  // namespace platform::db
