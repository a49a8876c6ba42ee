#include "core/data/PracticeCredentials.h"

#include "platform/Paths.h"
#include "platform/Registry.h"

namespace practicecredentials {

QString passwordSetting()
{
    const QString stored = platform::Registry().readString(QString::fromLatin1(SettingKey), QString::fromLatin1(SettingValue));
    return stored.isEmpty() ? QString::fromLatin1(DefaultPassword) : stored;
}

QString passwordFor(const QString &dataFolder, const QString &setting)
{
    const bool allCaps = !dataFolder.isEmpty()
        && !platform::paths::findEntryIgnoringCase(dataFolder, QString::fromLatin1(AllCapsMarker)).isEmpty();
    return allCaps ? setting.toUpper() : setting;
}

}  // namespace practicecredentials
