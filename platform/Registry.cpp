#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

QString normaliseKey(QString keyPath)
{
    keyPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (keyPath.endsWith(QLatin1Char('\\')))
        keyPath.chop(1);
    while (keyPath.startsWith(QLatin1Char('\\')))
        keyPath.remove(0, 1);
    return keyPath;
}

}  // namespace

QString Registry::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Tessaline/registry.ini");
}

Registry::Registry(const QString &path)
    : file_(path, IniFile::Encoding::Utf8)
{
}

QString Registry::readString(const QString &keyPath, const QString &valueName) const
{
    file_.reload();
    return file_.readString(normaliseKey(keyPath), valueName);
}

bool Registry::writeString(const QString &keyPath, const QString &valueName, const QString &value)
{
    QDir().mkpath(QFileInfo(file_.path()).absolutePath());
    // The registry holds the practice database's server settings and password: the file is readable by
    // its owner only. A write keeps the mode of the file it replaces (and writes its temporary file
    // unreadable to others), so the file gets that mode before any value goes in.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(file_.path());
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
    if ((file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != ownerOnly)
        file.setPermissions(ownerOnly);
    file_.reload();
    return file_.writeString(normaliseKey(keyPath), valueName, value);
}

QStringList Registry::valueNames(const QString &keyPath) const
{
    file_.reload();
    return file_.keys(normaliseKey(keyPath));
}

}  // namespace platform
