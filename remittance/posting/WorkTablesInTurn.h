#pragma once

#include "platform/db/Connection.h"
#include "remittance/viewer/RemittanceList.h"

#include <QString>

class ProgressReporter;

namespace posting {

// How a remittance's working tables were opened for a command of the 835 Viewer.
struct OpenedWork {
    bool builtNow = false;   // read from the 835 file just now
    QString refused;         // why they were not opened (another workstation holds the turn); empty when open
};

// Opens `work` on the remittance's working tables for a command of the list. Whatever prepare writes
// (the tables read from the file the first time, an upgrade, the carrier stamped again) is done
// inside the practice's posting turn (PostingClaim), which is let go again before the command runs:
// two workstations never build one remittance's tables at once, and none builds them while a posting
// or undo runs. While another workstation holds the turn, tables already read whole are opened as they
// are; otherwise nothing is written and `refused` says to try again when the other is done.
// Throws as RemittanceList::prepareWork.
OpenedWork openWorkTables(RemittanceList &list, const EobRow &eob, const RemittanceList::Options &options,
                          platform::db::Connection &work, platform::db::Connection &practice,
                          ProgressReporter *progress = nullptr);

// What deleteWorkTables did: `refused` says why nothing was deleted (another workstation holds the
// turn, the remittance is posted); else `deletion` is EobWorkFolder::deleteTables' answer.
struct DeletedWork {
    QString refused;
    EobWorkFolder::Deletion deletion = EobWorkFolder::Deletion::NoTables;
};

// Why the working tables of a posted remittance are kept: they hold the record its undo needs.
QString postedTablesKept();

// Deletes the remittance's working tables in the practice's posting turn, so never while a posting,
// an undo or a read of them runs at another workstation; whether the remittance is posted is read
// again in the turn (a posting may have ended since the clerk was asked). Throws as deleteTables.
DeletedWork deleteWorkTables(RemittanceList &list, const EobRow &eob, const RemittanceList::Options &options,
                             platform::db::Connection &practice);

}  // namespace posting
