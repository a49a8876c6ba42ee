#include "platform/UpdateServer.h"

#include "platform/Registry.h"

#include <QRegularExpression>

namespace {

// A host name or address only: letters, digits, dots and dashes. Anything else (a "/", "@", a blank)
// would change the address the program asks for, so such a setting is not taken.
bool isHostName(const QString &host)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return pattern.match(host).hasMatch();
}

}  // namespace

UpdateServer UpdateServer::fromRegistry(const platform::Registry &registry)
{
    UpdateServer server;
    const QString key = QString::fromLatin1(SettingKey);
    const auto read = [&](const char *name) { return registry.readString(key, QString::fromLatin1(name)).trimmed(); };

    if (const QString host = read("UpdateHost"); isHostName(host))
        server.UpdateHost = host;
    if (const QString host = read("WebServiceHost"); isHostName(host))
        server.WebServiceHost = host;
    // The folder keeps its "/" at both ends; one with ".." or a "?" or "#" is not taken.
    if (const QString path = read("UpdatePath");
        !path.isEmpty() && !path.contains(QStringLiteral("..")) && !path.contains(QLatin1Char('?'))
        && !path.contains(QLatin1Char('#')) && !path.contains(QLatin1Char(' '))) {
        server.UpdatePath = (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
        if (!server.UpdatePath.endsWith(QLatin1Char('/')))
            server.UpdatePath += QLatin1Char('/');
    }
    if (read("UpdateScheme").compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0)
        server.UpdateSecure = false;
    if (read("WebServiceScheme").compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0)
        server.WebServiceSecure = false;
    bool number = false;
    const int port = read("UpdatePort").toInt(&number);
    if (number && port > 0 && port < 65536)
        server.configuredPort = server.UpdatePort = port;
    return server;
}

QString UpdateServer::address(const QString &host, const QString &path, bool secure) const
{
    QString result = (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
    if (UpdatePort != StandardPort)
        result += QLatin1Char(':') + QString::number(UpdatePort);
    return result + path;
}
