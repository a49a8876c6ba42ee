#include "platform/ShellFolders.h"

#include "platform/Paths.h"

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

}  // namespace platform::shellfolders
