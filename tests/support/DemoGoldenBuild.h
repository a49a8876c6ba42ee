#pragma once

#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimOptions.h"
#include "core/data/RunValues.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TdmQuery;
namespace platform {
class Clock;
}

// One claim file of the demo practice, built through the build driver with the program's loop
// writers and a fixed clock (2011-10-31 10:00) for the golden-file tests of the 837 files.
namespace demogolden {

struct Request {
    int dataVersion = 28;
    QString receiver;        // the run's receiver code (DEMO01 professional, DEMUB institutional)
    QString claimType;       // "P" or "I"
    QString sequence;        // "P" primary, "S" secondary
    QString chartFrom, chartTo;
    std::function<void(ClaimOptions &)> options;                  // changes to the Claim Options
    std::function<void(platform::db::Connection &)> practice;    // changes to the practice before the build
};

// The build's messages and the file as written when the build failed, else the file's name and the
// file; one segment to a line.
QByteArray build(const Request &request);

// The run of a build of the demo practice in `dataFolder`: the demo's clearinghouse and submitter,
// `dataVersion`, the working folder `workingFolder` (made), and the own tables of the practice folder,
// opened on `dm` and made anew. The receiver is the caller's.
RunValues demoRun(TdmQuery &dm, const QString &dataFolder, const QString &workingFolder, int dataVersion);

// Builds the claims the filters choose with the program's loop writers, as the build driver does.
ClaimFileBuilder::Result buildClaims(TdmQuery &dm, const RunValues &run, const platform::Clock &clock,
                                     const QStringList &filters, const QString &claimType, const QString &sequence,
                                     const ClaimOptions &options = ClaimOptions::defaults());

// The chart numbers of a verification table's claims (CVVerify, CVVerifyNotSent...), in claim order.
QStringList chartsIn(platform::db::Connection &ownTables, const char *table);

// Runs an SQL statement on the practice (the fixtures' changes).
void execute(platform::db::Connection &db, const char *sql);

}  // namespace demogolden
