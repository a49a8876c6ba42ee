#include "reports/maintenance/ReportsFolderFiles.h"

#include "platform/FileRoutines.h"
#include "platform/db/Connection.h"


namespace reportsmaintenance {

bool isHousekeepingFile(const QString &name)
{
    static const QString skippedKinds = QStringLiteral(";ADT;ADI;ADM;BAK;XSL;TMP;");
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String(".IDENTCACHE")))
        return true;
    const QString ext = platform::files::GetFileExt3(upper);
    if (!ext.isEmpty() && skippedKinds.contains(QLatin1Char(';') + ext + QLatin1Char(';')))
        return true;
    // The folder's tables live in one database file, with the journal files the engine keeps beside it.
    return name.startsWith(QLatin1String(platform::db::Connection::FolderDatabaseName));
}

}  // namespace reportsmaintenance
