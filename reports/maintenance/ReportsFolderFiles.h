#pragma once

// Where the file of a reports-index row lies, and which files of the reports folder are no reports.

#include <QString>

namespace reportsmaintenance {

// reportsFolder + name, or empty when `name` cannot be one file name of that folder (a row or a
// legacy record naming another folder is never followed).
QString reportPath(const QString &reportsFolder, const QString &name);

// Whether a listed name is one of the files the reports folder keeps besides reports: the tables'
// database and its journals, index caches, backups, stylesheets and temporary files.
bool isHousekeepingFile(const QString &name);

}  // namespace reportsmaintenance
