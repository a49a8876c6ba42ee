#include "platform/db/Query.h"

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
    QString s = value(column).toString();
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    s.truncate(end);
    return s;
}

QDate Query::date(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

bool Query::flag(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
            || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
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
