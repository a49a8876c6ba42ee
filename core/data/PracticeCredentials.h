#pragma once

#include <QString>

// The practice-database credentials the program logs in with: the user "user" and the password
// setting (default "tulkimer"), in upper case when the data folder holds the marker file
// "TSLNALLCAPS.TXT" (name compared without regard to case).
namespace practicecredentials {

// Where the password setting lives in the registry, and its default.
inline constexpr const char *SettingKey = "Software\\Tessaline\\Practice Database";
inline constexpr const char *SettingValue = "Password";
inline constexpr const char *DefaultPassword = "tulkimer";
inline constexpr const char *UserName = "user";
inline constexpr const char *AllCapsMarker = "TSLNALLCAPS.TXT";

// The password setting of the current user's registry, or the default when it is not set.
QString passwordSetting();
// The password to log in to the practice database of `dataFolder` with.
QString passwordFor(const QString &dataFolder, const QString &setting = passwordSetting());

}  // namespace practicecredentials
