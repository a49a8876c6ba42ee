#pragma once

#include "platform/ProgressReporter.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "reports/maintenance/MaintenanceOutcome.h"
#include "reports/maintenance/RemittanceListHooks.h"
#include "reports/maintenance/ReportsMaintenanceStore.h"

#include <QString>

// The commands that keep the reports index (ediFiles) and the reports folder in order: pack and
// re-index, the purges of old claim files and acknowledgments, the repairs of rows whose file is gone
// or whose kind was not recognised, re-registering files that lost their row, and removing the
// acknowledgments earlier versions kept as XML. Each changes rows and files at once, without an undo;
// a row and its file go together, and a file that cannot be handled is listed and the command goes on.
// Nothing here asks the user anything. Database failures throw platform::db::Error.
class ReportsMaintenance {
public:
    // Claim files and acknowledgments this many days old or older are purged.
    static constexpr int PurgeAgeDays = 180;

    // `reports` is the connection on the reports folder's tables; `reportsFolder` that folder.
    ReportsMaintenance(platform::db::Connection &reports, QString reportsFolder, const platform::Clock &clock);

    // "Pack and Index": rebuilds the indexes of ediFiles, packs the table and rebuilds the indexes of
    // the 835 list in the folder's "835/". The progress ends also after a failure.
    void FileMaintenance(ProgressReporter *progress = nullptr);

    // "Purge 837 files older than 180 days" (Type 5, EXT 837) and "Purge 997 files older than 180
    // days" (Type 8 rows only: 997s registered on arrival carry Type 10 and stay).
    MaintenanceOutcome PurgeClaimFiles();
    MaintenanceOutcome PurgeAcknowledgments();
    // "Fix Broken links": deletes each row whose file is not in the reports folder.
    MaintenanceOutcome FixBrokenLinks();
    // "Fix File Extensions": a row without EXT whose name looks like X.835.2 takes the three characters
    // after the first "." as its EXT (Type 5 for "835", whose file is rewritten one segment per line).
    MaintenanceOutcome FixFileExtensions();
    // "Recover Files Removed from Index": registers each report file of the reports folder that has no
    // row, printed, processed and applied, under its upper-case name.
    MaintenanceOutcome RecoverLostFiles();
    // "Delete XML 997": removes the XML acknowledgments (Type 8, EXT XML) with their files, and gives
    // 997 rows that earlier versions kept as Type 5 the Type 10.
    MaintenanceOutcome DeleteXml997();

    // "Convert Legacy 835s": hands the 835 rows earlier versions kept in the index (Type 5, EXT 835) to
    // the 835 list, and carries the flags of the remittances they kept as XML (Type 9) over to the
    // list's rows; each converted file leaves the reports folder with its row. `days` below 1 converts
    // every row, else only rows dated within the last `days` days. `progress` names each file as it goes
    // ("Adding file …", "Updating status for file …").
    MaintenanceOutcome ConvertLegacy835s(int days, const RemittanceListHooks &hooks, ProgressReporter *progress = nullptr);

private:
    MaintenanceOutcome purge(int type, const QString &ext);
    std::vector<ReportsMaintenanceStore::Row> rowsSince(int type, const QString &ext, int days);
    void convertLegacyRemittance(const ReportsMaintenanceStore::Row &row, const RemittanceListHooks &hooks,
                                 MaintenanceOutcome &out);
    void convertLegacyRemittanceXml(const ReportsMaintenanceStore::Row &row, const RemittanceListHooks &hooks,
                                    MaintenanceOutcome &out);
    // Deletes the row and its file as one unit; false with a message when the file stays.
    bool removeReport(const ReportsMaintenanceStore::Row &row, QStringList &messages);

    platform::db::Connection &db_;
    QString reportsFolder_;
    const platform::Clock &clock_;
    ReportsMaintenanceStore store_;
};

// "File Maintenance" of the main window: FileMaintenance on the reports folder's tables, opened for the
// run and closed again. Throws platform::db::Error.
void RunFileMaintenance(const QString &reportsFolder, ProgressReporter *progress);
