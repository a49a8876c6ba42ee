#pragma once

#include <QString>

namespace platform::programfile {

// Whether `path` is a whole program or library file of this system: an ELF file for the machine this
// program runs on, with every part its headers name present (a download cut short fails here), that
// carries this project's version marker, and, when `expectedVersion` is not empty, that version
// ("major.minor.release.build"; missing trailing numbers count as 0). Returns why not, in words that
// name the file as `shownName`, or an empty text when it is.
QString refusal(const QString &path, const QString &shownName, const QString &expectedVersion = QString());

}  // namespace platform::programfile
