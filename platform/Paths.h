#pragma once

#include <QByteArray>
#include <QString>

namespace platform::paths {

// A folder path as the program holds it: "/" as separator, one trailing "/" (empty stays empty).
QString withTrailingSlash(const QString &folder);

// A name that comes from data (a submitter ID, a receiver code, a file name listed by a server or
// stored in an archive) may become exactly one path component: not empty, not "." or "..", and no
// "/", "\" or control character. Anything else is refused by the caller with a clear message.
bool isSafeComponent(const QString &name);

// The entry of `folder` whose name equals `name` without regard to case: the exact name when it
// exists, else the first case-insensitive match, else empty. Linux names are case-sensitive, so
// where the program compares names after upper-casing them it opens the real name found here.
QString findEntryIgnoringCase(const QString &folder, const QString &name);

// Replaces (or creates) `path` with `data` through a temporary file in the same folder and a rename,
// so a reader never sees a half-written file. Keeps the group and permission bits of the file it
// replaces; a new file in a folder shared with its group is the group's (groupfiles::shareWhereShared).
// On failure the old file is untouched and `error` (if given) says why.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Puts the finished file `source` in place of `target` by rename (same folder), keeping the target's
// permission bits (a program file keeps its run bit). On failure nothing is replaced.
bool replaceFileKeepingMode(const QString &source, const QString &target, QString *error = nullptr);

}  // namespace platform::paths
