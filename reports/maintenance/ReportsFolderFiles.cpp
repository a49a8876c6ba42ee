#include "reports/maintenance/ReportsFolderFiles.h"

#include "core/routines/Corvessa.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"
#include "reports/index/ReportFileMoves.h"
#include "x12/X12Normalize.h"

#include <QFile>
#include <QFileInfo>

namespace reportsmaintenance {

QString reportPath(const QString &reportsFolder, const QString &name)
{
    if (!platform::paths::isSafeComponent(name))
        return {};
    return platform::paths::withTrailingSlash(reportsFolder) + name;
}

bool isHousekeepingFile(const QString &name)
{
    static const QString skippedKinds = QStringLiteral(";ADT;ADI;ADM;BAK;XSL;TMP;");
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String(".IDENTCACHE")))
        return true;
    const QString ext = corvessa::GetFileExt3(upper);
    if (!ext.isEmpty() && skippedKinds.contains(QLatin1Char(';') + ext + QLatin1Char(';')))
        return true;
    // The folder's tables live in one database file, with the journal files the engine keeps beside it.
    return name.startsWith(QLatin1String(platform::db::Connection::FolderDatabaseName));
}

bool normaliseX12File(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();
    const std::optional<QByteArray> normalised = x12::NormalizeInterchange(text);
    if (!normalised || *normalised == text)
        return true;
    const QDateTime modified = QFileInfo(path).lastModified();
    QString why;
    if (!platform::paths::writeFileAtomically(path, *normalised, &why)) {
        *error = QStringLiteral("Unable to rewrite %1: %2").arg(path, why);
        return false;
    }
    return reportsindex::setModified(path, modified, error);
}

}  // namespace reportsmaintenance
