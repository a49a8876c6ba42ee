#include "platform/PracticeLogin.h"

#include "platform/Paths.h"

#include <QFileInfo>

namespace platform::practicelogin {

QString passwordSetting(const Registry &registry)
{
    const QString stored = registry.readString(QString::fromLatin1(SettingKey), QString::fromLatin1(SettingValue));
    return stored.isEmpty() ? QString::fromLatin1(DefaultPassword) : stored;
}

QString passwordFor(const QString &dataFolder, const QString &setting)
{
    const bool allCaps = !dataFolder.isEmpty()
        && !paths::findEntryIgnoringCase(dataFolder, QString::fromLatin1(AllCapsMarker)).isEmpty();
    return allCaps ? setting.toUpper() : setting;
}

QString passwordForDictionary(const QString &dictionaryPath, const Registry &registry)
{
    return passwordFor(QFileInfo(dictionaryPath).absolutePath(), passwordSetting(registry));
}

}  // namespace platform::practicelogin
