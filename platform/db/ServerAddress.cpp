#include "platform/db/ServerAddress.h"

#include <QStringList>

namespace platform::db {

QString ServerAddress::describe() const
{
    return QStringLiteral("%1 on %2:%3 as %4").arg(database, host).arg(port).arg(user);
}

ServerAddress ServerAddress::fromRegistry(const Registry &registry)
{
    const QString key = QString::fromLatin1(RegistryKey);
    ServerAddress a;
    a.host = registry.readString(key, QStringLiteral("Server")).trimmed();
    a.database = registry.readString(key, QStringLiteral("Database")).trimmed();
    a.user = registry.readString(key, QStringLiteral("User")).trimmed();
    if (a.user.isEmpty())
        a.user = QStringLiteral("user");
    bool ok = false;
    const int port = registry.readString(key, QStringLiteral("Port")).trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536)
        a.port = port;
    return a;
}

void ServerAddress::writeTo(Registry &registry) const
{
    const QString key = QString::fromLatin1(RegistryKey);
    registry.writeString(key, QStringLiteral("Server"), host);
    registry.writeString(key, QStringLiteral("Port"), QString::number(port));
    registry.writeString(key, QStringLiteral("Database"), database);
    registry.writeString(key, QStringLiteral("User"), user);
}

std::optional<ServerAddress> ServerAddress::parse(const QString &text, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<ServerAddress> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    ServerAddress a;
    a.user = QStringLiteral("user");
    const QStringList pairs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("\"%1\" is not a key=value pair.").arg(pair));
        const QString key = pair.left(eq).toLower();
        const QString value = pair.mid(eq + 1);
        if (key == QLatin1String("host"))
            a.host = value;
        else if (key == QLatin1String("dbname"))
            a.database = value;
        else if (key == QLatin1String("user"))
            a.user = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            a.port = value.toInt(&ok);
            if (!ok || a.port <= 0 || a.port > 65535)
                return fail(QStringLiteral("\"%1\" is not a port number.").arg(value));
        } else if (key == QLatin1String("password"))
            return fail(QStringLiteral("The password is not given in the connection; it is the practice database password setting."));
        else
            return fail(QStringLiteral("\"%1\" is not a key of the connection (host, port, dbname, user).").arg(key));
    }
    if (!a.isSet())
        return fail(QStringLiteral("The connection names no host or no database (host=… dbname=…)."));
    return a;
}

}  // namespace platform::db
