#include "dialup/ReceivedReports.h"

#include "platform/Paths.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dialup::receivedreports {

QString GetFileExt3(const QString &fileName)
{
    if (fileName.size() < 4 || fileName.at(fileName.size() - 4) != QLatin1Char('.'))
        return QString();
    return fileName.right(3).toUpper();
}

QString reportName(const QString &name)
{
    if (GetFileExt3(name).isEmpty() && name.startsWith(QLatin1String("ERN"), Qt::CaseInsensitive))
        return name + QStringLiteral(".ERN");
    return name;
}

QString freePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = dir.filePath(stem + QLatin1Char('_') + QString::number(n) + extension);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QStringList takeInto(const QString &receiveFolder, const QString &reportFolder)
{
    QStringList taken;
    const QFileInfoList files = QDir(receiveFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (!platform::paths::isSafeComponent(file.fileName()))
            continue;
        const QString target = freePath(reportFolder, reportName(file.fileName()));
        // rz gives a file the mode its sender sends (under the caller's mask): a report gets that of a
        // file of practice data, while it is still in the private receiving folder.
        platform::givePrivateFileMode(file.filePath());
        if (QFile::rename(file.filePath(), target))
            taken << target;
    }
    return taken;
}

}  // namespace dialup::receivedreports
