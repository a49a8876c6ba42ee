#include "platform/transfer/KnownHosts.h"

#include "platform/Paths.h"
#include "platform/ShellFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::transfer {

namespace {

// The wire form starts with the key type: a 32-bit big-endian length and that many characters.
QString typeOf(const QByteArray &blob)
{
    if (blob.size() < 4)
        return {};
    const quint32 length = (quint32(quint8(blob[0])) << 24) | (quint32(quint8(blob[1])) << 16)
        | (quint32(quint8(blob[2])) << 8) | quint32(quint8(blob[3]));
    if (length == 0 || length > 64 || qsizetype(length) > blob.size() - 4)
        return {};
    return QString::fromLatin1(blob.mid(4, qsizetype(length)));
}

}  // namespace

QString KnownHosts::defaultFile()
{
    return platform::shellfolders::appData() + QStringLiteral("Tessaline/known_hosts");
}

HostKey KnownHosts::describe(const QString &host, int port, const QByteArray &blob)
{
    HostKey key;
    key.host = host;
    key.port = port;
    key.type = typeOf(blob);
    key.blob = blob;
    key.fingerprint = QStringLiteral("SHA256:")
        + QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::OmitTrailingEquals));
    return key;
}

QString KnownHosts::hostPattern(const QString &host, int port)
{
    return port == 22 ? host : QStringLiteral("[%1]:%2").arg(host).arg(port);
}

bool KnownHosts::remember(const QString &file, const HostKey &key, QString *error)
{
    if (key.type.isEmpty()) {
        if (error)
            *error = QStringLiteral("The host key of %1 has a form that cannot be stored.").arg(key.host);
        return false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray content;
    QFile existing(file);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("The file %1 could not be read: %2").arg(file, existing.errorString());
            return false;
        }
        content = existing.readAll();
        existing.close();
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += '\n';
    }
    content += hostPattern(key.host, key.port).toUtf8() + ' ' + key.type.toLatin1() + ' ' + key.blob.toBase64() + '\n';
    return platform::paths::writeFileAtomically(file, content, error);
}

}  // namespace platform::transfer
