#pragma once

#include <QString>

// The files and folders the program makes inside a practice's folders (working tables, lock files,
// stored 835s, reports, own tables, the folders made at start, SQLite's journals) are shared by every
// clerk of the practice: on one machine each clerk is a user of the group that owns the practice
// folder. What the program makes there takes that group (the group of the folder it is made in, where
// this user belongs to it: a folder that is not set-group-ID would otherwise give it the maker's own
// group). In a folder shared with its group (the group may write and search it) the group gets read
// and write (a folder also search, and set-group-ID so that what is made in it keeps the group),
// whatever the file-creation mask; elsewhere the group gets what the mask gives it, with write where
// it may read. Other users get nothing.
namespace platform::groupfiles {

// Gives `path`, a file or folder this user has just made, the practice group's rights as above.
// False when it cannot: the entry is gone, not this user's, neither a folder nor a regular file, or a
// file with another name (a hard link: its group and rights are those of a file elsewhere, never
// changed here).
bool share(const QString &path);

// Gives `path`, a regular file this user has just made beside `model` (SQLite's journal beside its
// database), the group of `model` where this user belongs to it; its rights stay as made. False when
// it cannot, on the same terms as share().
bool shareGroupOf(const QString &path, const QString &model);

// Gives `path`, a file or folder this user has just made, the practice group's rights as share() does
// where the folder it lies in is shared with its group (the group may write and search it); elsewhere
// (a folder of this user's own) it stays as made. For the routines that make the user's own files and
// the practice's alike.
bool shareWhereShared(const QString &path);

// Gives `path`, a file this user has just written in place of an earlier one of that name, the earlier
// one's group `group` (where this user belongs to it) and rights `mode`. False when it cannot, on the
// same terms as share().
bool keepRights(const QString &path, unsigned group, unsigned mode);

// Gives `path`, a file or folder this user has just made from a stored copy (a restore), the rights
// `mode` stored with it as a file of the practice: the group of the folder it lies in (where this user
// belongs to it); in a folder shared with its group the stored rights of owner and group whatever the
// creation mask, elsewhere as the mask allows; nothing for others. A folder stays open to its owner.
// False when it cannot, on the same terms as share().
bool giveStoredRights(const QString &path, unsigned mode);

// Makes the folder `folder` and the folders above it that are missing, sharing each one it makes.
// False when a folder cannot be made.
bool makeFolders(const QString &folder);

// Why this user cannot write `path`, for a message that refuses the work: the file, its owner, group
// and rights, and what to change, by whom (its group to the practice folder's group where it has
// another, read and write for the group, or deleting it while no one works in the practice).
QString cannotWrite(const QString &path);

// Why this user cannot make files in `folder` (SQLite's journal beside a database, a new file of the
// practice), for a message that refuses the work: the folder, its owner, group and rights, and what
// to change; empty when this user may make files there.
QString cannotMakeFilesIn(const QString &folder);

// The name of this user, for messages.
QString userName();

}  // namespace platform::groupfiles
