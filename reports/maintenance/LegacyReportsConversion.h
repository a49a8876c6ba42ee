#pragma once

#include "platform/ProgressReporter.h"
#include "platform/db/Connection.h"
#include "reports/maintenance/MaintenanceOutcome.h"

#include <QString>

// "Convert Legacy DB": moves the reports that earlier versions kept in the legacy table CVEMCFILES of
// the practice data folder into the reports folder, one file and one reports-index row each, and
// empties the legacy table as it goes. X12 reports are written one segment per line and named by their
// transaction (835, 837, 997). A report is never written over one that the reports folder already
// holds under that name: when that one has the same content the legacy row is dropped as converted,
// otherwise the row is kept and listed. A row that fails is listed and the conversion goes on; it stays
// in the legacy table for a later run.
class LegacyReportsConversion {
public:
    // `reports` is the connection on the reports folder's tables.
    LegacyReportsConversion(platform::db::Connection &reports, QString reportsFolder, QString submitterId);

    // Converts the rows of the submitter in the legacy table of `dataFolder`; nothing when that folder
    // has no legacy table. `changed` counts the reports written. A failure outside the rows gives the
    // message "There was an error in converting the Report Database. " and its reason.
    MaintenanceOutcome ConvertDB(const QString &dataFolder, ProgressReporter *progress = nullptr);

private:
    platform::db::Connection &reports_;
    QString reportsFolder_;
    QString submitterId_;
};
