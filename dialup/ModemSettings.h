#pragma once

#include <QString>

namespace dialup {

// The registry values of the dial-up library under HKEY_CURRENT_USER\Software\Tessaline. The modem
// is a serial device path (such as "/dev/ttyUSB0", or a pseudo-terminal); "Modem" holds the one
// last used successfully, so the next session dials without asking.
namespace modemsettings {

QString ReadModemName();
// Writes "Modem"; an empty name clears the stored choice. False when the registry file cannot be written.
bool SaveModemName(const QString &name);
// An integer of the key Software\Tessaline\VerrimontEMC read as a 16-bit unsigned number; 0 when
// missing or not a number.
quint16 ReadBrandRegInteger(const QString &valueName);
// The line speed: "BAUDRATE", 19200 when it is 0.
qint32 baudRate();

}  // namespace modemsettings

}  // namespace dialup
