#pragma once

#include <QString>

// A step that depends on a file being on the disk (deleting the server's copy of a received report,
// swapping a restored folder into place, marking the claims of a sent file billed) first asks the
// kernel to write the file's data and the folder's entry for it. Without that a power cut can leave
// the name in place with nothing behind it.
namespace platform::files {

// Writes the file's data and size to the disk. False when the file cannot be opened or the disk
// refuses.
bool syncFile(const QString &path);

// Writes the folder's entries (names made, renamed or removed in it) to the disk. `folder` may end in
// "/". False when the folder cannot be opened or the disk refuses.
bool syncFolder(const QString &folder);

// syncFile, then syncFolder of the folder that holds the file: what a file just made or renamed into
// place needs to outlast a power cut.
bool syncFileAndFolder(const QString &path);

// Writes everything of the file system that holds `path` to the disk: the data of all its files and
// the entries of all its folders. For a folder of many new files (a restore) one call does what a
// syncFile of each would, at a fraction of the cost: each of those waits for a journal commit and a
// flush of the disk of its own. False when `path` cannot be opened or the disk refuses.
bool syncFileSystem(const QString &path);

}  // namespace platform::files
