#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/Era835Reader.h"

#include <QString>

class ProgressReporter;

// Builds the ERA working tables of one remittance from its 835 file: reads the transaction set,
// learns its adjustment and remark codes, and writes everything in one go. The working tables are
// created and filled in one transaction of the work folder, and the new default rules in one of the
// own table folder: when the file is damaged or a write fails, no working table is left behind and
// the remittance can be read again.
class Era835Import {
public:
    struct Connections {
        platform::db::Connection &workFolder;     // the remittance's work folder (EraWorkFolder)
        platform::db::Connection &ownTables;      // APADJS, APREMS
        platform::db::Connection &productFolder;  // ERA support tables
        platform::db::Connection &practice;       // MWINS
    };

    explicit Era835Import(Connections connections) : c_(connections) {}

    // Throws Era835Error (an unreadable or damaged file, the set not in it, tables already built) or
    // platform::db::Error. `insuranceCode` is the practice's insurance carrier chosen for the remittance.
    void run(const QString &filePath, const Era835Reader::Selection &which, const QString &insuranceCode,
             ProgressReporter *progress = nullptr);

private:
    Connections c_;
};
