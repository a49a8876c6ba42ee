#pragma once

// File moves of the reports index: a move replaces a file of the target's name and keeps the
// modification date, also across file systems; and the one rewrite of a stored X12 file.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace reportsindex {

// folder + name, or empty when `name` (the file name of an index row, of a legacy record, of a chosen
// report) cannot be one file name of that folder: a row naming another folder is never followed.
QString reportPath(const QString &folder, const QString &name);

// The name a report has in the reports folder while its index row is written: hidden, and of a kind
// (".TMP") the folder's other listings skip. A crash can leave it there; the next import files it.
QString filingName(const QString &name);
constexpr const char *FilingSuffix = ".filing.tmp";
// The report's own name when `fileName` is a filing name, else empty.
QString nameOfFilingName(const QString &fileName);
// The filing names in `folder`. Reads the folder's names only (no file is looked at), so that a
// reports folder of many thousand files is listed in milliseconds.
QStringList filingNamesIn(const QString &folder);

// What the entry `path` is when it is no regular file, looked at without following a link and without
// opening it ("a link", "a named pipe", "a folder", ...); empty for a regular file or when it is gone.
QString notARegularFile(const QString &path);
// Reads the regular file `path` without following a link and without waiting on a named pipe. False,
// with `error`, for anything else or when it cannot be read.
bool readRegularFile(const QString &path, QByteArray *content, QString *error);

// Moves `from` to `to` unless `to` is there: then `taken` is set and nothing moves. A disk that cannot
// tell (another disk, or one without such a rename) gets a plain move after a look at `to`.
bool moveUnlessTaken(const QString &from, const QString &to, bool *taken, QString *error);
// Moves `from` to `to`, replacing `to`. On failure nothing is replaced and `error` says why.
bool moveReplacing(const QString &from, const QString &to, QString *error);
// Copies `from` to `to` through a temporary file and a rename, with `from`'s modification date.
bool copyReplacing(const QString &from, const QString &to, QString *error);
// Sets the file's modification date.
bool setModified(const QString &path, const QDateTime &when, QString *error);
// Rewrites an X12 file one segment per line (read in any layout with the separators of its own
// header), keeping its modification date. A file that does not read as X12 to its end stays as it is.
// Returns false with `error` when the file could not be read or replaced.
bool normaliseX12File(const QString &path, QString *error);

}  // namespace reportsindex
