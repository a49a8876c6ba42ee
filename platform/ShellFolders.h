#pragma once

#include <QString>

namespace platform::shellfolders {

// The user's application-data folder (Windows "AppData"), with a trailing "/".
QString appData();
// The user's documents folder (Windows "Personal"), with a trailing "/".
QString personal();

}  // namespace platform::shellfolders
