/*
 * Replays registered files to a caller's tracking callback. The list of (Type, EXT) pairs built
 * for the clearinghouse sets both the choice and the order of files, since AddAll finishes one
 * pair before it asks the store for the next.
 */
#include "reports/maintenance/ClaimsTrackerFeed.h"

#include "reports/index/EdiFileKinds.h"
#include "reports/maintenance/ReportsFolderFiles.h"

#include <QCoreApplication>

std::vector<std::pair<int, QString>> ClaimsTrackerFeed::kindsFed() const
{
    using reportsindex::TypeReport;
    using reportsindex::TypeTransaction;
    std::vector<std::pair<int, QString>> kinds = {{TypeTransaction, QStringLiteral("837")}, {reportsindex::TypeAcknowledgment, QStringLiteral("997")}};
    if (clearinghouseCode_ == QLatin1String("AVAILITY")) {
        for (const char *ext : {"IBR", "EBR", "DPR"})
            kinds.emplace_back(TypeReport, QString::fromLatin1(ext));
    }
    // For AVAILITY the resulting order is 837, 997, IBR, EBR, DPR, 835; for CAREVU it is 837, 997,
    // 835, RSP.
    kinds.emplace_back(TypeTransaction, QStringLiteral("835"));
    // CareVu's reports are its RSP texts, the only reports the tracker reads for that clearinghouse.
    if (clearinghouseCode_ == QLatin1String("CAREVU"))
        kinds.emplace_back(TypeReport, QStringLiteral("RSP"));
    return kinds;
}

MaintenanceOutcome ClaimsTrackerFeed::AddAll(const TrackFile &trackFile)
{
    MaintenanceOutcome out;
    for (const auto &[type, ext] : kindsFed()) {
        for (const auto &row : store_.rowsOfKind(type, ext)) {
            const QString path = reportsmaintenance::reportPath(reportsFolder_, row.fileName);
            // A row whose name gives no usable path is passed over without a message and is not
            // counted.
            if (path.isEmpty())
                continue;
            trackFile(path);
            ++out.changed;
            // Lets the window repaint between files, so other event handlers can run while this
            // loop is under way.
            QCoreApplication::processEvents();
        }
    }
    return out;
}
