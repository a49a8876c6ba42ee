#pragma once

#include <QString>

namespace platform::fileversion {

// This program's file version, "major.minor.release.build", from the build.
QString current();
// The file version carried by a program or library file of this project (its version marker),
// or empty when the file is missing or has none.
QString ofFile(const QString &path);

}  // namespace platform::fileversion
