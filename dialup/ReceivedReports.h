#pragma once

#include <QString>
#include <QStringList>

namespace dialup {

// Puts the files of one download into the report folder. Each keeps only its own name (no folder);
// a name that already exists there gets a new one ("REPORT_1.TXT"), so no report is ever overwritten;
// a name without a three-letter extension that starts with "ERN" gets ".ERN" appended.
namespace receivedreports {

// The last three characters upper-cased when the fourth-last is "."; else empty.
QString GetFileExt3(const QString &fileName);
// The name a received file takes: `name` + ".ERN" for an "ERN" name without extension, else `name`.
QString reportName(const QString &name);
// A path in `folder` for `name` that names no existing entry.
QString freePath(const QString &folder, const QString &name);
// Moves every file of `receiveFolder` (in name order) into `reportFolder`; returns their new paths.
QStringList takeInto(const QString &receiveFolder, const QString &reportFolder);

}  // namespace receivedreports

}  // namespace dialup
