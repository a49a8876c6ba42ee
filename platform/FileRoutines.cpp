#include "platform/FileRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform::files {

QString GetFileExt3(const QString &fileName)
{
    if (fileName.size() < 4 || fileName.at(fileName.size() - 4) != QLatin1Char('.'))
        return {};
    const QString ext = fileName.right(3);
    // A "." in the last four characters that belongs to a folder name ("/a.b/c") is no extension.
    if (ext.contains(QLatin1Char('/')))
        return {};
    return ext.toUpper();
}

void ListFiles(const QString &mask, QStringList &list)
{
    list.clear();
    const QString folder = mask.left(mask.lastIndexOf(QLatin1Char('/')) + 1);
    QString pattern = mask.mid(folder.size());
    // "*.*" matches every file, also one without an extension, as on the system the masks come from.
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    QDirIterator entries(folder.isEmpty() ? QStringLiteral(".") : folder, {pattern},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (!entries.fileInfo().isDir())
            list.append(entries.fileName());
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

QString kindOfEntry(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

}  // namespace platform::files
