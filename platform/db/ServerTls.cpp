#include "platform/db/ServerTls.h"

#include "platform/db/ServerAddress.h"

#include <QStringList>

#include <mutex>

namespace platform::db {

namespace {

const QStringList kModes = {QStringLiteral("disable"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                            QStringLiteral("verify-full")};

// A value of a driver option, quoted as libpq reads it.
QString quotedOption(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Whether a libpq host value (one address or a comma-separated list) reaches any server over TCP. An
// entry naming a socket folder ("/…"), an abstract socket ("@…") or nothing (the default socket) does
// not; every other entry does. libpq applies one SSL mode to every entry of a list.
bool reachesByTcp(const QString &host)
{
    const QStringList entries = host.split(QLatin1Char(','));
    for (const QString &entry : entries) {
        const QString h = entry.trimmed();
        if (!h.isEmpty() && !h.startsWith(QLatin1Char('/')) && !h.startsWith(QLatin1Char('@')))
            return true;
    }
    return false;
}

struct ProcessTls {
    std::mutex lock;
    ServerTls tls;
};

ProcessTls &processTls()
{
    static ProcessTls settings;
    return settings;
}

}  // namespace

ServerTls ServerTls::fromRegistry(const Registry &registry)
{
    const QString key = QString::fromLatin1(ServerAddress::RegistryKey);
    return {registry.readString(key, QStringLiteral("SSL Mode")).trimmed(),
            registry.readString(key, QStringLiteral("SSL CA File")).trimmed()};
}

QString ServerTls::driverOptions(const QString &host, QString *error) const
{
    QString chosen = mode.toLower();
    if (chosen.isEmpty() && reachesByTcp(host))
        chosen = QStringLiteral("require");
    if (!chosen.isEmpty() && !kModes.contains(chosen)) {
        *error = QStringLiteral("The SSL mode \"%1\" of the practice database server is not one of %2.")
                     .arg(mode, kModes.join(QStringLiteral(", ")));
        return {};
    }
    // The driver turns ";" into the blank between options, so no value may hold one.
    if (caFile.contains(QLatin1Char(';'))) {
        *error = QStringLiteral("The SSL CA File \"%1\" of the practice database server holds a \";\".").arg(caFile);
        return {};
    }
    QStringList options;
    if (!chosen.isEmpty())
        options << QStringLiteral("sslmode=") + chosen;
    if (!caFile.isEmpty())
        options << QStringLiteral("sslrootcert=") + quotedOption(caFile);
    return options.join(QLatin1Char(';'));
}

void ServerTls::useForProcess(const ServerTls &tls)
{
    ProcessTls &p = processTls();
    const std::lock_guard<std::mutex> guard(p.lock);
    p.tls = tls;
}

ServerTls ServerTls::process()
{
    ProcessTls &p = processTls();
    const std::lock_guard<std::mutex> guard(p.lock);
    return p.tls;
}

}  // namespace platform::db
