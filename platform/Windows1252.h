#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The Windows Latin-1 code page of the files that Windows programs write (INI files, reports).
// Characters it cannot hold are written as "?".
QString fromWindows1252(const QByteArray &bytes);
QByteArray toWindows1252(const QString &text);

}  // namespace platform
