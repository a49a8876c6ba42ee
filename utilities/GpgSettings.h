#pragma once

#include <QString>
#include <QStringList>

// Where GnuPG is and which key-ring folder it uses: three values of the current user's registry
// under "Software\GNU\GNUPG" ("gpgProgram", "HomeDir", "OptFile"), read anew for every run.
namespace gpgsettings {

inline constexpr const char *GnuPGRegistryKey = "Software\\GNU\\GNUPG";
inline constexpr const char *WinPTRegistryKey = "Software\\WinPT";
inline constexpr const char *ProgramValue = "gpgProgram";
inline constexpr const char *HomeValue = "HomeDir";
inline constexpr const char *OptionFileValue = "OptFile";

struct GpgSettings {
    QString program;      // full path of gpg; empty when unknown
    QString home;         // the key-ring folder, with a trailing "/"; empty when unknown
    QString optionFile;   // GnuPG's option file; empty when unknown
};

// The three values as stored (empty when missing); the home gets a trailing "/".
GpgSettings ReadGpgSettings();
QString GetGpgHome();
QString GetGpgProgram();

// Where a missing program is looked for, in order: a GnuPG that ships in the "GNUPG" folder beside
// the running program, the system's, and a locally installed one.
QStringList defaultProgramCandidates();

// With "/d": removes the keys "Software\GNU\GNUPG" and "Software\WinPT" and does nothing else.
// Otherwise fills in what is missing: the home (the user's application-data folder followed by
// "GNUPG", created with all its parents, readable by the user alone; as the program's own, its agent
// is set to keep no pass phrase, in its "gpg-agent.conf"), the program (the first of
// `candidates` that exists, else empty) and the option file (the home followed by "/gpg.conf"; a set
// option file is kept). False when the registry cannot be written.
bool SetupGpgRegistry(const QString &argument, const QStringList &candidates = defaultProgramCandidates());

}  // namespace gpgsettings
