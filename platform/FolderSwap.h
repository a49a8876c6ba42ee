#pragma once

#include <QString>

// A folder replaced whole by another written beside it (a restore of the reports folder). The
// replacement is written into a folder named after the one it replaces (stagingTemplate), put on the
// disk and marked whole by a rename, and only then swapped in: the old folder is moved aside first
// and removed last. A process killed at any moment therefore leaves the folder in place, or a whole
// copy of it beside it, which recover() puts back at the next start.
namespace platform::folderswap {

// The template (for QTemporaryDir) of the folder that a replacement of `folder` is written into:
// `folder` + ".restore-XXXXXX". What a killed process left in such a folder is partial.
QString stagingTemplate(const QString &folder);

// Puts `staged`, a folder made from stagingTemplate(folder), in place of `folder`, which need not
// exist: writes every file and folder of `staged` to the disk, marks it whole (`folder` +
// ".restored-XXXXXX"), moves `folder` aside (`folder` + ".old-<milliseconds>"), moves the whole copy
// in and removes the old folder. False, with `error` saying why, when it cannot: `folder` then stays
// as it was and the copy is removed.
bool replace(const QString &staged, const QString &folder, QString *error);

// Finishes or undoes what a replacement of `folder` cut short by a killed process left beside it:
// when `folder` is missing (or holds no file at all), the copy marked whole, or else the old folder
// moved aside, is put back in its place; then partial copies, and the old folder and copies beside a
// folder in place, are removed. Returns what the user is told; empty when nothing was left.
QString recover(const QString &folder);

// recover() in the folder's turn (FolderTurn), as a start runs it: while another process of any
// workstation holds the turn (its restore or backup is at work), what lies beside the folder is its
// work and is left alone, without a word. A lock file that cannot serve is named, and nothing is done.
QString recoverInTurn(const QString &folder);

}  // namespace platform::folderswap
