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

// Gives the file `path` the permissions of a file made now (read and write as the mask allows), for a
// file that another program made with a mode of its own (a Zmodem receiver keeps the one its sender
// gives). False when it cannot.
bool giveNewFileMode(const QString &path);

}  // namespace platform
