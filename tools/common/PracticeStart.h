#pragma once

#include "core/data/RunValues.h"
#include "core/data/TdmQuery.h"

#include <QString>

#include <cstdio>

namespace toolstart {

// Opens the practice of `receiver` in `dataFolder` as the program does at start, with nobody to ask
// (no clearinghouse is chosen interactively). Every message of the start goes to `err` behind "<tool>: ".
// Returns false when the tool cannot go on: the data folder holds no practice database, or the data
// module could not be made usable; `exitStatus` (when given) is then the status to end with:
// toolexit::ServerRefused when the database server refused or went away, toolexit::FilesRefused when a file
// or folder of the practice cannot be used by this user, else toolexit::BadArguments.
bool openPractice(const char *tool, const QString &receiver, const QString &dataFolder, TdmQuery &dm,
                  RunValues &values, std::FILE *err, int *exitStatus = nullptr);

}  // namespace toolstart
