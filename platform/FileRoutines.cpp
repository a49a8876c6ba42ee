#include "platform/FileRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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

}  // namespace platform::files
