#pragma once

#include "reports/maintenance/MaintenanceOutcome.h"
#include "reports/maintenance/ReportsMaintenanceStore.h"

#include <QString>

#include <functional>

// "Add All to Claims Tracker": hands the registered files to the claim tracker again, in the order the
// tracker needs them: the claim files first, then their acknowledgments, then the clearinghouse's
// reports, then 835 rows kept by earlier versions. The tracker never records a file twice, so feeding
// the same files again changes nothing there.
class ClaimsTrackerFeed {
public:
    using TrackFile = std::function<void(const QString &path)>;

    ClaimsTrackerFeed(ReportsMaintenanceStore &store, QString reportsFolder, QString clearinghouseCode)
        : store_(store), reportsFolder_(std::move(reportsFolder)), clearinghouseCode_(std::move(clearinghouseCode))
    {
    }

    // The (Type, EXT) pairs fed, in order, for the clearinghouse.
    std::vector<std::pair<int, QString>> kindsFed() const;

    // Calls `trackFile` with the full path of each row of those kinds; `changed` counts the files fed.
    MaintenanceOutcome AddAll(const TrackFile &trackFile);

private:
    ReportsMaintenanceStore &store_;
    QString reportsFolder_;
    QString clearinghouseCode_;
};
