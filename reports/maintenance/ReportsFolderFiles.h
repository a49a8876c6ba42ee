#pragma once

// Where the file of a reports-index row lies, and the one way the maintenance commands rewrite or
// remove such a file.

#include <QByteArray>
#include <QString>

namespace reportsmaintenance {

// reportsFolder + name, or empty when `name` cannot be one file name of that folder (a row or a
// legacy record naming another folder is never followed).
QString reportPath(const QString &reportsFolder, const QString &name);

// Whether a listed name is one of the files the reports folder keeps besides reports: the tables'
// database and its journals, index caches, backups, stylesheets and temporary files.
bool isHousekeepingFile(const QString &name);

// Rewrites an X12 file one segment per line (read in any layout with the separators of its own
// header), keeping its modification date. A file that does not read as X12 to its end stays as it is.
// Returns false with `error` when the file could not be read or replaced.
bool normaliseX12File(const QString &path, QString *error);

}  // namespace reportsmaintenance
