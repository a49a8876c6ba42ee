#pragma once

#include <QString>

namespace platform::shellfolders {

// The user's application-data folder (Windows "AppData"), with a trailing "/".
QString appData();
// The user's documents folder (Windows "Personal"), with a trailing "/".
QString personal();
// Where a file or folder choice starts: `preferred` (the folder the files belong in) when it exists,
// else the documents folder when it exists, else the home folder; with a trailing "/". Never the
// folder the program happened to be started from.
QString startFolder(const QString &preferred);

}  // namespace platform::shellfolders
