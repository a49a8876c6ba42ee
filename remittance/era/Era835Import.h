#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/Era835Reader.h"
#include "remittance/era/EraCodeRules.h"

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

    explicit Era835Import(Connections connections)
        : work_(connections.workFolder), own_(connections.ownTables), product_(&connections.productFolder),
          practice_(&connections.practice)
    {
    }
    // Codes described and insurance defaults taken from `sources` instead of the ERA support tables and
    // the practice (a remittance read on its own, outside a practice).
    Era835Import(platform::db::Connection &workFolder, platform::db::Connection &ownTables, EraCodeSources &sources)
        : work_(workFolder), own_(ownTables), sources_(&sources)
    {
    }

    // Throws Era835Error (an unreadable or damaged file, the set not in it, tables already built) or
    // platform::db::Error. `insuranceCode` is the practice's insurance carrier chosen for the remittance.
    void run(const QString &filePath, const Era835Reader::Selection &which, const QString &insuranceCode,
             ProgressReporter *progress = nullptr);
    // The same with the file's text already read; `observe`, when given, sees every batch of rows just
    // before it is written, and leaves it as it is.
    void run(const QByteArray &text, const Era835Reader::Selection &which, const QString &insuranceCode,
             ProgressReporter *progress = nullptr, const Era835Reader::BatchConsumer &observe = {});

private:
    platform::db::Connection &work_;
    platform::db::Connection &own_;
    platform::db::Connection *product_ = nullptr;
    platform::db::Connection *practice_ = nullptr;
    EraCodeSources *sources_ = nullptr;
};
