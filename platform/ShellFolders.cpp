#include "platform/ShellFolders.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform::shellfolders {

QString appData()
{
    return paths::withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString personal()
{
    return paths::withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString startFolder(const QString &preferred)
{
    for (const QString &folder : {preferred, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return paths::withTrailingSlash(QFileInfo(folder).absoluteFilePath());
    }
    return paths::withTrailingSlash(QDir::homePath());
}

}  // namespace platform::shellfolders
