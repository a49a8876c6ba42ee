#include "dialup/ModemSettings.h"

#include "platform/Registry.h"

namespace dialup::modemsettings {

namespace {

const QString kBrandKey = QStringLiteral("Software\\Tessaline");
const QString kPortKey = QStringLiteral("Software\\Tessaline\\VerrimontEMC");

}  // namespace

QString ReadModemName()
{
    return platform::Registry().readString(kBrandKey, QStringLiteral("Modem"));
}

bool SaveModemName(const QString &name)
{
    return platform::Registry().writeString(kBrandKey, QStringLiteral("Modem"), name);
}

quint16 ReadBrandRegInteger(const QString &valueName)
{
    bool ok = false;
    const uint value = platform::Registry().readString(kPortKey, valueName).trimmed().toUInt(&ok);
    return ok ? quint16(value) : 0;
}

qint32 baudRate()
{
    const quint16 rate = ReadBrandRegInteger(QStringLiteral("BAUDRATE"));
    return rate == 0 ? 19200 : rate;
}

}  // namespace dialup::modemsettings
