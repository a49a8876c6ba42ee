#include "core/routines/Corvessa.h"

#include "core/routines/BBSPhoneTable.h"
#include "platform/FileVersion.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvessa {

namespace {

const QString kMedisoftKey = QStringLiteral("Software\\Medisoft");
const QString kEMCReceiverKey = QStringLiteral("Software\\Medisoft\\EMC Receiver");
const QString kBrandKey = QStringLiteral("Software\\Tessaline");

}  // namespace

QString GetCHIDFromPhone(const QString &phone)
{
    return BBSPhoneTable::shipped().codeOf(phone);
}

QString GetMedisoftRootDataPath()
{
    return platform::Registry().readString(kMedisoftKey, QStringLiteral("Root Data Path"));
}

QString GetMedisoftCurrentPractice()
{
    return platform::Registry().readString(kMedisoftKey, QStringLiteral("Current Practice"));
}

QString ReadEMCReceiverSetting(const QString &valueName)
{
    return platform::Registry().readString(kEMCReceiverKey, valueName);
}

bool SaveModemName(const QString &name)
{
    return platform::Registry().writeString(kBrandKey, QStringLiteral("Modem"), name);
}

bool WriteBrandRegString(const QString &section, const QString &valueName, const QString &text)
{
    return platform::Registry().writeString(kBrandKey + QLatin1Char('\\') + section, valueName, text);
}

QString GetPersonalFolder()
{
    return platform::shellfolders::personal();
}

QString GetAppDataFolder()
{
    return platform::shellfolders::appData();
}

QString AddBackslashUpper(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString AddBackslashUpperForCompare(const QString &path)
{
    return AddBackslashUpper(path).toUpper();
}

QString ExtractPathOf(const QString &path)
{
    // Everything up to and including the last "/": the folder even when a folder on the way carries
    // the same name as the file.
    const auto slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString GetAppPath()
{
    if (QCoreApplication::instance())
        return platform::paths::withTrailingSlash(QCoreApplication::applicationDirPath());
    return ExtractPathOf(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

qint64 FileSizeOf(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String("/.")))
        return 0;
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

FileVersionInfo GetFileVersionInfoStrings(const QString &fileName)
{
    FileVersionInfo info;
    if (!QFileInfo::exists(fileName)) {
        info.error = QStringLiteral("Unable to find ") + fileName;
        return info;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        info.error = QStringLiteral("Error, attempting to get file version.");
        return info;
    }
    file.close();
    // Our binaries carry one version; the product version is the same text.
    info.fileVersion = platform::fileversion::ofFile(fileName);
    info.productVersion = info.fileVersion;
    return info;
}

QString GetFileVersionStr(const QString &fileName, QString *error)
{
    FileVersionInfo info = GetFileVersionInfoStrings(fileName);
    if (error)
        *error = info.error;
    return info.fileVersion;
}

QString GetVersionString(const QString &fileName, QString *error)
{
    if (fileName.isEmpty()) {
        if (error)
            error->clear();
        return platform::fileversion::current();
    }
    return GetFileVersionStr(fileName, error);
}

std::optional<FileVersionNumbers> ParseFileVersionNumbers(const QString &versionText)
{
    int numbers[4] = {};
    QString rest = versionText;
    for (int &number : numbers) {
        const auto dot = rest.indexOf(QLatin1Char('.'));
        const QString part = dot < 0 ? rest : rest.left(dot);
        if (dot >= 0)
            rest = rest.mid(dot + 1);
        bool ok = false;
        number = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return FileVersionNumbers{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<FileVersionNumbers> GetFileVersionNumbers(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return FileVersionNumbers{};
    return ParseFileVersionNumbers(GetFileVersionStr(fileName));
}

}  // namespace corvessa
