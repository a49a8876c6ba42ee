#pragma once

#include "core/data/RunValues.h"

#include <QString>
#include <QStringList>

// The run-wide folders: where they are, and making them at start.
namespace runfolders {

// The folder name of one clearinghouse and submitter: ClearinghouseCode + "_" + submitter ID.
QString submitterFolderName(const RunValues &values);

// Fills ownTableFolder, localProductFolder, workingFolder, productFolder, reportsFolder and
// keyRingFolder from dataFolder, rootDataPath, ClearinghouseCode and submitterId.
// `baseFolder` is the user's AppData folder, or the program folder when that is empty.
// The working and reports folders stay empty when the submitter folder name is not a single path
// component (a submitter ID with "/" or ".." must not lead outside the product folders).
void compute(RunValues &values, const QString &appDataFolder, const QString &programFolder);

// Creates, when missing: the own table folder, the working folder, the reports folder with its
// "270/" and "835/" subfolders, and the shared key-ring folder (with any missing parents). Those in
// the practice's folders are the practice group's (GroupFiles.h). Returns one message per folder that
// could not be made, with what stops this user.
QStringList create(const RunValues &values);

}  // namespace runfolders
