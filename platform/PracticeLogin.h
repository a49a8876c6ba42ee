#pragma once

#include "platform/Registry.h"

#include <QString>

// The login of the practice database that the program and its libraries share: the user "user" and
// the password setting of the current user's registry (default "tulkimer"), in upper case when the
// practice's data folder holds the marker file "TSLNALLCAPS.TXT" (name compared without regard to
// case). Every opener of the practice computes its password here, so that they all log in alike.
namespace platform::practicelogin {

// Where the password setting lives in the registry, and its default.
inline constexpr const char *SettingKey = "Software\\Tessaline\\Practice Database";
inline constexpr const char *SettingValue = "Password";
inline constexpr const char *DefaultPassword = "tulkimer";
inline constexpr const char *UserName = "user";
inline constexpr const char *AllCapsMarker = "TSLNALLCAPS.TXT";

// The password setting of `registry`, or the default when it is not set.
QString passwordSetting(const Registry &registry = Registry());

// The password to log in to the practice whose data folder is `dataFolder` with: `setting`, upper-cased
// when the folder holds the marker file.
QString passwordFor(const QString &dataFolder, const QString &setting);
// The same for the practice of a dictionary path (data folder + "MWDDF.ADD"), with the registry's setting.
QString passwordForDictionary(const QString &dictionaryPath, const Registry &registry = Registry());

}  // namespace platform::practicelogin
