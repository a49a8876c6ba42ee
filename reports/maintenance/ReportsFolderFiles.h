#pragma once

// Where the file of a reports-index row lies, and which files of the reports folder are no reports.

#include "reports/index/ReportFileMoves.h"

#include <QString>

namespace reportsmaintenance {

using reportsindex::reportPath;

// Whether a listed name is one of the files the reports folder keeps besides reports: the tables'
// database and its journals, index caches, backups, stylesheets and temporary files.
bool isHousekeepingFile(const QString &name);

}  // namespace reportsmaintenance
