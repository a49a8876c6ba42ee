#pragma once

#include <QString>

struct sqlite3;

// The files of a database in an SQLite file: the database, and beside it the journal (or write-ahead
// log and its shared memory) SQLite keeps while it writes, which a kill leaves behind for whoever opens
// the database next to read and undo. In a practice's folders they are all files of the practice.
namespace platform::db::sqlitefiles {

// From this call on, every journal and write-ahead log SQLite makes in this process takes the group of
// its database (SQLite gives it the database's rights itself, and leaves its group to the folder, which
// gives the maker's own group unless the folder is set-group-ID): a journal left by a clerk's program
// stopped half-way is then the practice group's to read and undo. Called before a database opens; a
// second call does nothing.
void install();

// Why this user cannot use the database in the SQLite file `path`: the file itself, its folder (where
// SQLite makes its journal) or a journal, log or shared-memory file beside it that another user's
// program left, each named with its owner, group and rights and what to change. Empty when none of
// these stops this user.
QString whatStops(const QString &path);

// SQLite's message `text` for the result `code` on `db`: where SQLite could not open or write a file
// of the database, preceded by what stops this user (whatStops). `text` alone otherwise.
QString explained(sqlite3 *db, int code, const QString &text);

}  // namespace platform::db::sqlitefiles
