#pragma once

#include <QString>

// The files and folders the program makes inside a practice's folders (working tables, lock files,
// stored 835s, reports, own tables) are shared by every clerk of the practice: on one machine each
// clerk is a user of the group that owns the practice folder. What the program makes there takes
// that group (the group of the folder it is made in, where this user belongs to it: a folder that is
// not set-group-ID would otherwise give it the maker's own group) and gives the group what the owner
// has, read and write (a folder also search, and set-group-ID so that what is made in it keeps the
// group), as far as the file-creation mask gives the group anything at all; other users get nothing.
// Under a mask that keeps the group out (077) everything stays the owner's alone.
namespace platform::groupfiles {

// Gives `path`, a file or folder this user has just made, the practice group's rights as above.
// False when it cannot (the file is not this user's, or is gone).
bool share(const QString &path);

// Makes the folder `folder` and the folders above it that are missing, sharing each one it makes.
// False when a folder cannot be made.
bool makeFolders(const QString &folder);

// Why this user cannot write `path`, for a message that refuses the work: the file, its owner, group
// and rights, and what to change, by whom (its group to the practice folder's group where it has
// another, the group's write access, or deleting it while no one works in the practice).
QString cannotWrite(const QString &path);

// The name of this user, for messages.
QString userName();

}  // namespace platform::groupfiles
