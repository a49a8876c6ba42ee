#pragma once

// The shared routines of the program: registry values of the practice software and of the product,
// the user's shell folders, the program's own folder, file sizes and version numbers. A file's extension
// and the files of a mask are in platform/FileRoutines.h; the bulletin-board phone table lives in
// BBSPhoneTable.h; the text filters and the specialty-to-taxonomy table belong to the X12 layer (x12/).
// None of them keeps state.
//
// Paths are Linux paths: "/" as separator, folders with a trailing "/", case kept as found.

#include <QString>

#include <optional>

namespace corvessa {

// The program file name the practice software's receiver rows name for this program ("Program
// File"): the name the Windows program had, upper case, since the rows are shared with it.
inline constexpr const char *ProgramFileName = "QUILLON.EXE";

// The clearinghouse code of a bulletin-board dial-up number ("THIN", "CAREVU", "TRAILBLAZER",
// "GENERIC", "UGSM", "AVAILITY"), or empty. The phone is compared by its letters and digits only,
// against the phone table shipped beside the program (BBSPhoneTable::shipped()).
QString GetCHIDFromPhone(const QString &phone);

// The practice software's registry values ("Software\Medisoft"), as stored; empty when missing.
QString GetMedisoftRootDataPath();
QString GetMedisoftCurrentPractice();
// The value of that name under "Software\Medisoft\EMC Receiver" (one value per practice dictionary path).
QString ReadEMCReceiverSetting(const QString &valueName);

// Writes the modem chosen for dial-up connections into the product key's value "Modem".
bool SaveModemName(const QString &name);
// Writes `text` as `valueName` under the product key's subkey `section` ("Software\Tessaline\<section>").
bool WriteBrandRegString(const QString &section, const QString &valueName, const QString &text);

// The user's documents and application-data folders, case kept, with a trailing "/".
QString GetPersonalFolder();
QString GetAppDataFolder();

// A folder path as it is opened: "/" appended when the path is not empty and does not end with it.
// The case is kept (Linux names are case-sensitive).
QString AddBackslashUpper(const QString &path);
// The same folder in upper case, for comparing folder names without regard to case; never opened.
QString AddBackslashUpperForCompare(const QString &path);

// The folder part of a path, with its trailing "/" (empty for a bare name).
QString ExtractPathOf(const QString &path);
// The folder of the running program, with a trailing "/".
QString GetAppPath();

// The size of a file in bytes; 0 for a folder and for a file that cannot be opened.
qint64 FileSizeOf(const QString &fileName);
// File versions come from the version marker each of our binaries carries.
struct FileVersionInfo {
    QString fileVersion;
    QString productVersion;
    QString error;   // "Unable to find <name>" or "Error, attempting to get file version."; empty when read
};
FileVersionInfo GetFileVersionInfoStrings(const QString &fileName);
// The file version text of a file; `error` (when given) receives the message of a failed read.
QString GetFileVersionStr(const QString &fileName, QString *error = nullptr);
// GetFileVersionStr of the file, or the running program's version when the name is empty.
QString GetVersionString(const QString &fileName = {}, QString *error = nullptr);

struct FileVersionNumbers {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    bool operator==(const FileVersionNumbers &) const = default;
};
// The four numbers of a file's version; all 0 when the file does not exist. A version text with fewer
// than four parts repeats its last part. nullopt when the version text is empty or a part is not a number.
std::optional<FileVersionNumbers> GetFileVersionNumbers(const QString &fileName);
// The same split applied to a version text ("3.1.18.0").
std::optional<FileVersionNumbers> ParseFileVersionNumbers(const QString &versionText);

}  // namespace corvessa
