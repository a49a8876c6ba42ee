#include "platform/Registry.h"

#include <QDir>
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
    file_.reload();
    return file_.writeString(normaliseKey(keyPath), valueName, value);
}

QStringList Registry::valueNames(const QString &keyPath) const
{
    file_.reload();
    return file_.keys(normaliseKey(keyPath));
}

}  // namespace platform
