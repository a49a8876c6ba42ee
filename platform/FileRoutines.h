#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// What the readers of received files ask of a folder: a file's three-letter extension and the files
// a mask names. Paths use "/" and keep their case.
namespace platform::files {

// The three-letter extension in upper case ("A1.835" gives "835"), or empty when the fourth character
// from the end is not ".".
QString GetFileExt3(const QString &fileName);

// Fills `list` with the names (without folder, as the file system spells them) of the files that match
// `mask`, a folder followed by a pattern ("/data/reports/*.*"); the pattern matches without regard to case
// and "*.*" matches every file. Folders are not listed.
void ListFiles(const QString &mask, QStringList &list);

// What an entry of the file system is, in words, by its mode (from lstat: "a link", "a folder",
// "a named pipe", "a socket", "a device"); empty for a regular file. For messages that refuse an
// entry the program will not open or remove.
QString kindOfEntry(mode_t mode);

}  // namespace platform::files
