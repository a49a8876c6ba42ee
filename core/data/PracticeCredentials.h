#pragma once

#include "platform/PracticeLogin.h"

#include <QString>

// The practice-database credentials the program logs in with: the user "user" and the password
// setting (platform/PracticeLogin.h), in upper case when the data folder holds the marker file
// "TSLNALLCAPS.TXT" (name compared without regard to case).
namespace practicecredentials {

using platform::practicelogin::DefaultPassword;
using platform::practicelogin::passwordSetting;
using platform::practicelogin::SettingKey;
using platform::practicelogin::SettingValue;
using platform::practicelogin::UserName;

inline constexpr const char *AllCapsMarker = "TSLNALLCAPS.TXT";

// The password to log in to the practice database of `dataFolder` with.
QString passwordFor(const QString &dataFolder, const QString &setting = passwordSetting());

}  // namespace practicecredentials
