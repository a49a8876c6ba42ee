#include "platform/PracticeLogin.h"

namespace platform::practicelogin {

QString passwordSetting(const Registry &registry)
{
    const QString stored = registry.readString(QString::fromLatin1(SettingKey), QString::fromLatin1(SettingValue));
    return stored.isEmpty() ? QString::fromLatin1(DefaultPassword) : stored;
}

}  // namespace platform::practicelogin
