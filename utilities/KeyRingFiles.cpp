#include "utilities/KeyRingFiles.h"

#include "platform/Paths.h"
#include "utilities/GpgKeyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace keyringfiles {

namespace {

bool isFolderItem(const QString &item)
{
    return item == QLatin1String(gpgkeyring::SecretKeyFolder);
}

// Copies through a temporary file beside the target, renamed into place.
bool copyFile(const QString &from, const QString &to)
{
    const QString temporary = to + QStringLiteral(".copy");
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner);
    if (!platform::paths::replaceFileKeepingMode(temporary, to)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

}  // namespace

QStringList items()
{
    return {QString::fromLatin1(gpgkeyring::SecretKeyFolder), QString::fromLatin1(gpgkeyring::PublicKeyRing),
            QString::fromLatin1(gpgkeyring::TrustDatabase)};
}

bool holds(const QString &folder, const QString &item)
{
    const QFileInfo info(folder + item);
    return isFolderItem(item) ? info.isDir() : info.isFile();
}

bool copyItem(const QString &from, const QString &to, const QString &item)
{
    if (!isFolderItem(item))
        return copyFile(from + item, to + item);

    const QString source = from + item + QLatin1Char('/');
    const QString target = to + item + QLatin1Char('/');
    // GnuPG keeps its secret keys in a folder that only the user can read.
    if (!QFileInfo(target).isDir()) {
        if (!QDir().mkpath(target))
            return false;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok = true;
    for (const QString &key : QDir(source).entryList(QDir::Files))
        ok = copyFile(source + key, target + key) && ok;
    return ok;
}

bool holdsKeyRings(const QString &home)
{
    if (home.isEmpty())
        return false;
    const bool publicRing = QFileInfo(home + QLatin1String(gpgkeyring::PublicKeyRing)).isFile()
        || QFileInfo(home + QStringLiteral("pubring.gpg")).isFile();
    const bool secretKeys = QFileInfo(home + QLatin1String(gpgkeyring::SecretKeyFolder)).isDir()
        || QFileInfo(home + QStringLiteral("secring.gpg")).isFile();
    return publicRing && secretKeys;
}

}  // namespace keyringfiles
