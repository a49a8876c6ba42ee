#pragma once

#include <QString>
#include <QHash>
#include <QList>
#include <QStringList>

namespace platform::db {

class Connection;

// On a database server, the program's own tables of each folder (835 list, reports index, tracker,
// verification tables, a remittance's working tables) are a schema of the practice's database. Its
// name comes from the folder's place among the practice's folders, which is the same on every
// workstation whatever path each has for them: "data:<path under the practice's data folder>/" or
// "root:<path under Medisoft's root data path>/", as "place_<hash of the place>". So the workstations of
// one practice share one 835 list, one reports index and one tracker.
//
// A folder under neither (a folder of a tool or a test) keeps the name earlier versions gave every
// folder: "folder_<hash of its absolute path>", one per path.
//
// Schemas named after the path by earlier versions are taken over when a workstation first opens the
// folder on this version (adopt): renamed to the place's name when the practice has none yet, else
// merged into it, table by table; rows that cannot be merged stay where they were, and the workstation
// is told which tables and where.
namespace folderschemas {

// Where the practice's folders are on this workstation (paths as the run values hold them). Until this
// is called every folder is named after its path.
void usePracticeFolders(const QString &dataFolder, const QString &rootDataPath);

// "data:Tessaline/", "root:Tessaline/ENS_SUB1/835/": the folder's place, from the anchor it is deepest
// under; empty when it is under neither.
QString placeOf(const QString &folder);

// The schema of the folder's tables: after its place, or after its path when it has none.
QString schemaOf(const QString &folder);

// The schema earlier versions gave the folder on this workstation: after its absolute path.
QString pathSchemaOf(const QString &folder);

// Tables each workstation makes anew for its own work (the verification tables of its last claim
// build): where this workstation's differ from the practice's, the practice's stay and this
// workstation's are kept apart, without keeping the folder's other tables from being merged.
void setReplaceableTables(const QStringList &tables);

// Takes the tables this workstation kept for `folder` under its path's schema into the place's schema
// (see above), once per process and folder: renamed when the practice has none for the place; else
// merged table by table (a table the practice lacks is moved in, rows are added where a unique key
// tells them apart, rows the practice holds already are dropped), all of the folder or nothing: one
// table that cannot be merged keeps all of the folder's tables where they were (marked "Kept apart" in
// the schema's comment). `keptWith`: the folder whose tables these belong with (a remittance's work
// folder with its 835 list): when that folder's were kept apart, so are these. `server`: a connection
// on the server's database. Returns what the clerk should know (what was kept, and where), empty when
// nothing. A failure changes nothing and is told the same way.
QString adopt(Connection &server, const QString &folder, const QString &keptWith = {});

// The lookup keys of tables whose indexes serve more than the lookup (table → columns): a row whose
// key the practice's table holds with other values is a conflict that keeps the folder apart. Tables
// not named here are keyed by a unique key, or else by the columns of all their indexes.
void setLookupKeys(const QHash<QString, QStringList> &keys);

// The schemas of earlier versions that were kept apart holding tables of `folder`: this workstation's
// (named after the folder's path) and any other workstation's whose comment names the folder's
// place; in name order. Empty on SQLite.
QStringList keptApartFor(Connection &server, const QString &folder);

struct FolderToAdopt {
    QString folder;
    QString keptWith;
};
// adopt for each folder in order, on `server` (a connection on the server's database, in any schema);
// nothing on SQLite. Returns the messages of all of them.
QStringList adoptAll(Connection &server, const QList<FolderToAdopt> &folders);

// What openFolder's own adopt had to tell since the last call (folders the start did not know of),
// and, once after each usePracticeFolders, that every workstation of the practice must be upgraded
// when a schema of an earlier version was taken over.
QStringList takeNotices();
void addNotice(const QString &notice);

}  // namespace folderschemas

}  // namespace platform::db
