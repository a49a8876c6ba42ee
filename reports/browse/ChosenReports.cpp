/*
 * Decides by folder whether a chosen file is already among the reports, and copies those that are
 * not, so that the caller can register the copies and leave the originals where they are.
 */
#include "reports/browse/ChosenReports.h"

#include "platform/Paths.h"
#include "reports/index/ReportFileMoves.h"

#include <QDir>
#include <QFileInfo>

namespace chosenreports {

namespace {

bool isIn(const QString &path, const QString &folder)
{
    // Canonical paths resolve links and "..", so two spellings of one folder match; a file in a
    // subfolder counts as outside. A folder that does not exist gives an empty path, and without
    // the first test it would match a file whose own folder is missing.
    const QString canonical = QDir(folder).canonicalPath();
    return !canonical.isEmpty() && QFileInfo(path).absoluteDir().canonicalPath() == canonical;
}

}  // namespace

bool anyOutside(const QStringList &files, const QString &reportsFolder)
{
    for (const QString &file : files) {
        if (!isIn(file, reportsFolder))
            return true;
    }
    return false;
}

QStringList copiesToRegister(const QStringList &files, const QString &reportsFolder, const QString &copyFolder,
                             QStringList *errors)
{
    QStringList out;
    const QString folder = platform::paths::withTrailingSlash(copyFolder);
    for (const QString &file : files) {
        if (isIn(file, reportsFolder)) {
            out.append(file);
            continue;
        }
        const QString copy = folder + QFileInfo(file).fileName();
        QString error;
        if (reportsindex::copyReplacing(file, copy, &error))
            out.append(copy);
        else if (errors)
            errors->append(QStringLiteral("An Error occured while copying the file. ") + error);
    }
    return out;
}

}  // namespace chosenreports
