#pragma once

#include <QString>

// The files and folders of a practice hold patient and payment data: claim files, received reports
// and their index, remittances and their work folders, own tables, logs and temporary files.
namespace platform {

// From this call on, every file and folder that this process, or a program it starts, creates gives
// other users no permission: the user's file-creation mask gains "007". The owner, and a group that
// shares the practice folder, keep what the mask gave them. Called at the start of each program that
// writes such data, before it starts any thread.
void keepNewFilesFromOthers();

// The user's file-creation mask, read without changing it.
unsigned creationMask();

// The permission bits that a file or folder of practice data made with `bits` (0666 for a file) gets:
// what the file-creation mask allows, and none for other users whatever the mask. The libraries run
// inside their caller's process, under its mask, which they leave as it is: what they make gets these
// bits explicitly.
unsigned privateMode(unsigned bits);

// Gives the file `path` the permissions of a file of practice data made now (privateMode(0666)), for
// a file that another program made with a mode of its own (a Zmodem receiver keeps the one its sender
// gives) or under the caller's mask. False when it cannot.
bool givePrivateFileMode(const QString &path);

}  // namespace platform
