#pragma once

#include "platform/Registry.h"

#include <QString>

// The login of the practice database that the program and its libraries share: the user "user" and
// the password setting of the current user's registry (default "tulkimer"). The program itself
// upper-cases the password for a practice that asks for it (core/data/PracticeCredentials.h); the
// libraries take the setting as it is.
namespace platform::practicelogin {

// Where the password setting lives in the registry, and its default.
inline constexpr const char *SettingKey = "Software\\Tessaline\\Practice Database";
inline constexpr const char *SettingValue = "Password";
inline constexpr const char *DefaultPassword = "tulkimer";
inline constexpr const char *UserName = "user";

// The password setting of `registry`, or the default when it is not set.
QString passwordSetting(const Registry &registry = Registry());

}  // namespace platform::practicelogin
