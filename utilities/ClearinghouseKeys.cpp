#include "utilities/ClearinghouseKeys.h"

#include "platform/UpdateServer.h"
#include "platform/Registry.h"
#include "platform/transfer/HttpClient.h"
#include "utilities/GpgKeyring.h"
#include "utilities/TBaseGpg.h"
#include "utilities/Tkeylist.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace clearinghousekeys {

namespace {

struct Publisher {
    const char *code;
    bool onUpdateServer;   // else on the clearinghouse's own server
    const char *path;
    const char *fileName;
};

constexpr Publisher Publishers[] = {
    {"CAREVU", true, "/PGP/CareVu.asc", "CareVu.asc"},
    {"CLAIMSNET", true, "/PGP/claimsnet.asc", "claimsnet.asc"},
    {"THIN", false, "/thinkey.asc", "thinkey.asc"},
};

QString setting(const platform::Registry &registry, const QString &name)
{
    return registry.readString(QString::fromLatin1(SettingKey), name).trimmed();
}

// A key ID (16 hexadecimal digits) or a fingerprint (40); anything else is no setting.
QString expectedKeyIdOf(const platform::Registry &registry, const char *code)
{
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{16}|[0-9A-Fa-f]{40})$"));
    QString id = setting(registry, QString::fromLatin1(code) + QStringLiteral(" Key ID"));
    id.remove(QLatin1Char(' '));
    return hex.match(id).hasMatch() ? id.toUpper() : QString();
}

// "http[s]://host[:port]" without a path; the default when the setting is anything else.
QString thinServer(const platform::Registry &registry)
{
    const QString value = setting(registry, QString::fromLatin1(ThinServerValue));
    const QUrl url(value, QUrl::StrictMode);
    const bool usable = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty() && (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery()
        && !url.hasFragment() && url.userInfo().isEmpty();
    QString server = usable ? value : QString::fromLatin1(DefaultThinServer);
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

}  // namespace

std::optional<ClearinghouseKey> keyFor(const QString &code, const platform::Registry &registry)
{
    for (const Publisher &publisher : Publishers) {
        if (code != QLatin1String(publisher.code))
            continue;
        const QString path = QString::fromLatin1(publisher.path);
        const QString url = publisher.onUpdateServer ? UpdateServer::fromRegistry(registry).updateAddress(path)
                                                     : thinServer(registry) + path;
        return ClearinghouseKey{code, expectedKeyIdOf(registry, publisher.code), url, QString::fromLatin1(publisher.fileName)};
    }
    return std::nullopt;
}

QStringList configuredKeyIds(const platform::Registry &registry)
{
    QStringList ids;
    for (const Publisher &publisher : Publishers) {
        const QString id = expectedKeyIdOf(registry, publisher.code);
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

bool isExpectedKey(const QString &fingerprint, const QString &expectedKeyId)
{
    return !expectedKeyId.isEmpty() && fingerprint.size() >= expectedKeyId.size()
        && fingerprint.endsWith(expectedKeyId, Qt::CaseInsensitive);
}

FetchResult FetchKey(const ClearinghouseKey &key, const QString &home, platform::transfer::HttpClient &client)
{
    if (key.expectedKeyId.isEmpty())
        return {false, QStringLiteral("The key ID of the %1 key is not set up, so its key was not downloaded.").arg(key.code)};
    if (home.isEmpty())
        return {false, QStringLiteral("The %1 key was not downloaded: the GnuPG key-ring folder is not set up.").arg(key.code)};
    const QString file = home + key.fileName;
    const platform::transfer::Result downloaded = client.getToFile(key.url, file);
    if (!downloaded)
        return {false, QStringLiteral("The %1 key could not be downloaded from %2: %3").arg(key.code, key.url, downloaded.error)};

    // The file's keys are listed without importing anything.
    QString listing;
    TGpgStr::Exec({QStringLiteral("--batch"), QStringLiteral("--with-colons"), QStringLiteral("--with-fingerprint"),
                   QStringLiteral("--show-keys"), QStringLiteral("--"), file},
                  {}, listing);
    Tkeylist keys;
    keys.ReadListing(Tkeylist::Kind::Public, listing);
    if (keys.Count() != 1 || !isExpectedKey(keys.Getkey(0).fingerprintText(), key.expectedKeyId)) {
        QFile::remove(file);
        return {false, QStringLiteral("The key downloaded for %1 is not the expected key %2; it was not imported.")
                           .arg(key.code, key.expectedKeyId)};
    }
    gpgkeyring::ImportKeyFile(file);
    return {true, {}};
}

}  // namespace clearinghousekeys
