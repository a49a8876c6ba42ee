#include "platform/db/FolderSchemas.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>

#include <mutex>
#include <set>
#include <utility>

namespace platform::db::folderschemas {

namespace {

struct Anchors {
    std::mutex lock;
    QString dataFolder;   // cleaned absolute paths, empty when unknown
    QString rootDataPath;
    std::set<QString> adopted;   // "<server>|<path schema>" looked at by this process
    QStringList notices;
    QStringList replaceable;
    QHash<QString, QStringList> lookupKeys;
    bool upgradeTold = false;   // since the practice's folders were last set (the start)
};

// What the clerk learns at the first schema of an earlier version taken over.
const QString UpgradeEveryWorkstation = QStringLiteral(
    "This workstation's tables of the earlier version of Tessaline are now the practice's, shared by every workstation "
    "of the practice. Every workstation of the practice must be upgraded to this version: one still on the earlier "
    "version works in tables of its own, and the 835 remittances, reports and claims it records there are not the "
    "practice's.");

Anchors &anchors()
{
    static Anchors a;
    return a;
}

QString cleanAbsolute(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString hashed(const QString &prefix, const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return prefix + QString::fromLatin1(digest.left(24));
}

// The path of `folder` under `anchor` ("" for the anchor itself), or a null string when not under it.
QString under(const QString &anchor, const QString &folder)
{
    if (anchor.isEmpty())
        return {};
    if (folder == anchor)
        return QStringLiteral("");
    const QString prefix = anchor.endsWith(QLatin1Char('/')) ? anchor : anchor + QLatin1Char('/');
    if (!folder.startsWith(prefix))
        return {};
    return folder.mid(prefix.size()) + QLatin1Char('/');
}

// The lock that keeps two workstations from taking over the same schemas at once.
constexpr const char *AdoptLock = "SELECT pg_advisory_xact_lock(1414745166, hashtext('folder tables'))";
constexpr const char *KeptApart = "Kept apart";

bool schemaExists(Connection &c, const QString &schema, QString *comment = nullptr)
{
    Query q(c, QStringLiteral("SELECT obj_description(n.oid, 'pg_namespace') AS \"comment\" FROM pg_catalog.pg_namespace n "
                              "WHERE n.nspname = :s"));
    q.bind(QStringLiteral(":s"), schema).exec();
    if (!q.next())
        return false;
    if (comment)
        *comment = q.value(0).toString();
    return true;
}

// The first column of every row an executed query gives.
QStringList firstColumn(Query &q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList tablesOf(Connection &c, const QString &schema)
{
    Query q(c, QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = :s AND c.relkind IN ('r', 'p') ORDER BY c.relname"));
    q.bind(QStringLiteral(":s"), schema).exec();
    return firstColumn(q);
}

QStringList columnsOf(Connection &c, const QString &schema, const QString &table)
{
    Query q(c, QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :s AND c.relname = :t "
                              "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    q.bind(QStringLiteral(":s"), schema).bind(QStringLiteral(":t"), table).exec();
    return firstColumn(q);
}

bool hasUniqueKey(Connection &c, const QString &schema, const QString &table)
{
    Query q(c, QStringLiteral("SELECT 1 FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :s AND c.relname = :t "
                              "AND i.indisunique"));
    q.bind(QStringLiteral(":s"), schema).bind(QStringLiteral(":t"), table).exec();
    return q.next();
}

// The columns of the table's indexes, by which the program looks its rows up, in the table's order.
QStringList indexedColumns(Connection &c, const QString &schema, const QString &table)
{
    Query q(c, QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class t ON t.oid = a.attrelid "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = :s AND t.relname = :t "
                              "AND a.attnum > 0 AND NOT a.attisdropped AND EXISTS (SELECT 1 FROM pg_catalog.pg_index i "
                              "WHERE i.indrelid = t.oid AND a.attnum = ANY (CAST(i.indkey AS int2[]))) ORDER BY a.attnum"));
    q.bind(QStringLiteral(":s"), schema).bind(QStringLiteral(":t"), table).exec();
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

QString qualified(const QString &schema, const QString &table)
{
    return quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table);
}

bool hasRows(Connection &c, const QString &schema, const QString &table)
{
    Query q(c, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qualified(schema, table)));
    q.exec();
    return q.next();
}

QString columnList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << quoteIdentifier(column);
    return quoted.join(QStringLiteral(", "));
}

// "SELECT <columns> FROM old EXCEPT SELECT <columns> FROM new": the rows of old the new table lacks.
QString missingRows(const QString &from, const QString &into, const QString &table, const QStringList &columns)
{
    const QString list = columnList(columns);
    return QStringLiteral("SELECT %1 FROM %2 EXCEPT SELECT %1 FROM %3").arg(list, qualified(from, table), qualified(into, table));
}

// Whether a row of `from` that the practice's table lacks has a key the practice's table holds.
bool keyTaken(Connection &c, const QString &from, const QString &into, const QString &table, const QStringList &columns,
              const QStringList &key)
{
    QStringList same;
    for (const QString &column : key)
        same << QStringLiteral("p.%1 IS NOT DISTINCT FROM m.%1").arg(quoteIdentifier(column));
    Query q(c, QStringLiteral("SELECT 1 FROM (%1) m WHERE EXISTS (SELECT 1 FROM %2 p WHERE %3) LIMIT 1")
                   .arg(missingRows(from, into, table, columns), qualified(into, table), same.join(QStringLiteral(" AND "))));
    q.exec();
    return q.next();
}

enum class Outcome { Nothing, Moved, Merged, Kept };

// One table of the path's schema `from`, taken into the place's schema `into` where that loses nothing.
Outcome takeTable(Connection &c, const QString &from, const QString &into, const QString &table, const QStringList &intoTables,
                  const QHash<QString, QStringList> &lookupKeys)
{
    if (!intoTables.contains(table)) {
        c.execute(QStringLiteral("ALTER TABLE %1 SET SCHEMA %2").arg(qualified(from, table), quoteIdentifier(into)));
        return Outcome::Moved;
    }
    if (!hasRows(c, from, table))
        return Outcome::Nothing;
    const QStringList fromColumns = columnsOf(c, from, table);
    const QStringList intoColumns = columnsOf(c, into, table);
    for (const QString &column : fromColumns) {
        if (!intoColumns.contains(column))
            return Outcome::Kept;   // a column the practice's table has no place for
    }
    Savepoint trying(c, "take_table");
    try {
        if (!hasRows(c, into, table) && fromColumns == intoColumns) {
            c.execute(QStringLiteral("DROP TABLE %1").arg(qualified(into, table)));
            c.execute(QStringLiteral("ALTER TABLE %1 SET SCHEMA %2").arg(qualified(from, table), quoteIdentifier(into)));
            trying.release();
            return Outcome::Moved;
        }
        Query missing(c, QStringLiteral("SELECT COUNT(*) FROM (%1) m").arg(missingRows(from, into, table, fromColumns)));
        missing.exec();
        if (!missing.next() || missing.value(0).toLongLong() == 0) {
            trying.release();
            return Outcome::Nothing;   // every row is in the practice's table already
        }
        // Rows are added only where a key tells each row's identity: a row that would take the key of
        // another keeps the whole table apart. The key is a unique one, or else the columns of the
        // table's indexes (the program looks its rules, payer IDs and messages up by them): a row of this
        // workstation whose key the practice's table holds with other values is one fact told two ways.
        // Without a key, two lists of rows cannot be told apart from two versions of one list (a
        // counter, a last build).
        if (!hasUniqueKey(c, into, table)) {
            const QStringList key = lookupKeys.value(table, indexedColumns(c, into, table));
            if (key.isEmpty() || keyTaken(c, from, into, table, fromColumns, key)) {
                trying.rollback();
                return Outcome::Kept;
            }
        }
        c.execute(QStringLiteral("INSERT INTO %1 (%2) %3")
                      .arg(qualified(into, table), columnList(fromColumns), missingRows(from, into, table, fromColumns)));
        trying.release();
        return Outcome::Merged;
    } catch (const Error &) {
        trying.rollback();
        return Outcome::Kept;
    }
}

// Version rows of the path's schema for tables the place's schema did not have.
void takeVersions(Connection &c, const QString &from, const QString &into, const QStringList &intoTablesBefore)
{
    const QString versions = QStringLiteral("SchemaVersions");
    if (!tablesOf(c, from).contains(versions))
        return;
    if (!intoTablesBefore.contains(versions)) {
        c.execute(QStringLiteral("ALTER TABLE %1 SET SCHEMA %2").arg(qualified(from, versions), quoteIdentifier(into)));
        return;
    }
    c.execute(QStringLiteral("INSERT INTO %1 (\"TableName\", \"Version\") SELECT o.\"TableName\", o.\"Version\" FROM %2 o "
                             "WHERE NOT EXISTS (SELECT 1 FROM %1 n WHERE n.\"TableName\" = o.\"TableName\")")
                  .arg(qualified(into, versions), qualified(from, versions)));
}

// Marks the path's schema as kept apart, so that it is not looked at again: its comment says from which
// practice schema, when and which tables.
void keepApart(Connection &c, const QString &folder, const QString &from, const QString &into, const QStringList &tables)
{
    c.execute(QStringLiteral("COMMENT ON SCHEMA %1 IS %2")
                  .arg(quoteIdentifier(from),
                       c.literal(QStringLiteral("%1 on %2 from \"%3\" (%4): %5")
                                        .arg(QLatin1String(KeptApart), QDate::currentDate().toString(Qt::ISODate), into,
                                             placeOf(folder), tables.join(QStringLiteral(", "))))));
}

QString merge(Connection &c, const QString &folder, const QString &from, const QString &into, const QStringList &replaceable,
              const QHash<QString, QStringList> &lookupKeys)
{
    const QStringList intoTables = tablesOf(c, into);
    QStringList kept, keptReplaceable, emptied;
    bool moved = false;
    Savepoint whole(c, "take_folder");
    for (const QString &table : tablesOf(c, from)) {
        if (table == QLatin1String("SchemaVersions"))
            continue;
        switch (takeTable(c, from, into, table, intoTables, lookupKeys)) {
        case Outcome::Kept: (replaceable.contains(table) ? keptReplaceable : kept) << table; break;
        case Outcome::Moved: moved = true; break;
        case Outcome::Merged:
        case Outcome::Nothing: emptied << table; break;
        }
    }
    if (!kept.isEmpty()) {
        // The folder's tables go together (a list and the counter of its IDs, a remittance and its work):
        // one that cannot be merged keeps them all as they were.
        whole.rollback();
        keepApart(c, folder, from, into, kept);
        return QStringLiteral("The program's tables of the folder %1 are now the practice's, shared by every workstation "
                              "(schema \"%2\" of the practice database). This workstation's earlier tables of that folder "
                              "hold rows of %3 that differ from the practice's and cannot be merged into them: the practice's "
                              "are used, and all of this workstation's tables of that folder are kept as they were in schema "
                              "\"%4\" of the practice database.")
            .arg(folder, into, kept.join(QStringLiteral(", ")), from);
    }
    whole.release();
    if (moved)
        takeVersions(c, from, into, intoTables);
    if (keptReplaceable.isEmpty()) {
        // Everything is in the practice's schema now, or was there already.
        c.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(quoteIdentifier(from)));
        return {};
    }
    for (const QString &table : emptied)
        c.execute(QStringLiteral("DROP TABLE %1").arg(qualified(from, table)));
    keepApart(c, folder, from, into, keptReplaceable);
    return QStringLiteral("The program's tables of the folder %1 are now the practice's, shared by every workstation (schema "
                          "\"%2\" of the practice database), this workstation's rows merged into them. Its own %3 of its "
                          "last work, which differ from the practice's, are kept in schema \"%4\" of the practice database.")
        .arg(folder, into, keptReplaceable.join(QStringLiteral(", ")), from);
}

}  // namespace

void usePracticeFolders(const QString &dataFolder, const QString &rootDataPath)
{
    Anchors &a = anchors();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.dataFolder = cleanAbsolute(dataFolder);
    a.rootDataPath = cleanAbsolute(rootDataPath);
    a.upgradeTold = false;
}

QString placeOf(const QString &folder)
{
    const QString clean = cleanAbsolute(folder);
    Anchors &a = anchors();
    const std::lock_guard<std::mutex> guard(a.lock);
    const QString inData = under(a.dataFolder, clean);
    const QString inRoot = under(a.rootDataPath, clean);
    // The deepest anchor: the practice's folder when it lies in the root data path.
    if (!inData.isNull() && (inRoot.isNull() || a.dataFolder.size() >= a.rootDataPath.size()))
        return QStringLiteral("data:") + inData;
    if (!inRoot.isNull())
        return QStringLiteral("root:") + inRoot;
    return {};
}

QString schemaOf(const QString &folder)
{
    const QString place = placeOf(folder);
    return place.isEmpty() ? pathSchemaOf(folder) : hashed(QStringLiteral("place_"), place);
}

QString pathSchemaOf(const QString &folder)
{
    return hashed(QStringLiteral("folder_"), cleanAbsolute(folder));
}

namespace {

// adopt; `took` says whether a schema of the earlier version was taken over (renamed or merged).
QString adoptFolder(Connection &server, const QString &folder, const QString &keptWith, bool &took)
{
    took = false;
    const QString place = placeOf(folder);
    if (place.isEmpty())
        return {};
    const QString from = pathSchemaOf(folder);
    const QString into = schemaOf(folder);
    const QString key = server.path() + QLatin1Char('|') + from;
    Anchors &a = anchors();
    QStringList replaceable;
    QHash<QString, QStringList> lookupKeys;
    {
        const std::lock_guard<std::mutex> guard(a.lock);
        if (a.adopted.count(key))
            return {};
        replaceable = a.replaceable;
        lookupKeys = a.lookupKeys;
    }
    const auto done = [&a, &key] {
        const std::lock_guard<std::mutex> guard(a.lock);
        a.adopted.insert(key);
    };
    QString comment;
    if (!schemaExists(server, from, &comment) || comment.startsWith(QLatin1String(KeptApart))) {
        done();
        return {};
    }
    QString message;
    try {
        Transaction unit(server);
        server.execute(QString::fromLatin1(AdoptLock));
        // The server's notices of what a DROP takes with it are for no one here.
        server.execute(QStringLiteral("SET LOCAL client_min_messages = warning"));
        QString with;
        // Looked at again under the lock: another workstation at the same path may have taken it.
        if (!schemaExists(server, from, &comment) || comment.startsWith(QLatin1String(KeptApart))) {
            // nothing left to take
        } else if (!keptWith.isEmpty() && schemaExists(server, pathSchemaOf(keptWith), &with)
                   && with.startsWith(QLatin1String(KeptApart))) {
            keepApart(server, folder, from, into, tablesOf(server, from));
            message = QStringLiteral("The tables this workstation kept for the folder %1 belong with those of %2, which were kept "
                                     "apart: they are kept as they were in schema \"%3\" of the practice database.")
                          .arg(folder, keptWith, from);
        } else if (!schemaExists(server, into)) {
            server.execute(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoteIdentifier(from), quoteIdentifier(into)));
            server.execute(QStringLiteral("COMMENT ON SCHEMA %1 IS %2").arg(quoteIdentifier(into), server.literal(place)));
            took = true;
        } else {
            message = merge(server, folder, from, into, replaceable, lookupKeys);
            took = true;
        }
        unit.commit();
    } catch (const Error &e) {
        // Nothing of it was changed (the transaction is rolled back): the folder works on with the
        // practice's tables, and the clerk learns where the earlier ones are.
        message = QStringLiteral("The tables this workstation kept for the folder %1 (schema \"%2\" of the practice database) "
                                 "could not be taken into the practice's (schema \"%3\"): %4 They are kept as they were.")
                      .arg(folder, from, into, e.message().trimmed());
        took = false;
    }
    done();
    return message;
}

}  // namespace

QString adopt(Connection &server, const QString &folder, const QString &keptWith)
{
    bool took = false;
    const QString message = adoptFolder(server, folder, keptWith, took);
    // The earlier version works in tables named after its own paths, which this one has now taken
    // over: a workstation left on it keeps a list, an index and a tracker of its own.
    if (took) {
        Anchors &a = anchors();
        const std::lock_guard<std::mutex> guard(a.lock);
        if (!std::exchange(a.upgradeTold, true))
            a.notices << UpgradeEveryWorkstation;
    }
    return message;
}

QStringList keptApartFor(Connection &server, const QString &folder)
{
    if (server.engine() != Connection::Engine::Postgres)
        return {};
    const QString own = pathSchemaOf(folder);
    const QString place = placeOf(folder);
    // keepApart's comment: "Kept apart on <day> from "<schema>" (<place>): <tables>".
    const QString named = QStringLiteral(" (%1): ").arg(place);
    Query q(server, QStringLiteral("SELECT n.nspname, obj_description(n.oid, 'pg_namespace') FROM pg_catalog.pg_namespace n "
                                   "WHERE n.nspname LIKE 'folder\\_%' ORDER BY n.nspname"));
    q.exec();
    QStringList out;
    while (q.next()) {
        const QString schema = q.value(0).toString();
        const QString comment = q.value(1).toString();
        if (comment.startsWith(QLatin1String(KeptApart)) && (schema == own || (!place.isEmpty() && comment.contains(named))))
            out << schema;
    }
    return out;
}

QStringList adoptAll(Connection &server, const QList<FolderToAdopt> &folders)
{
    if (server.engine() != Connection::Engine::Postgres)
        return {};
    // The schemas earlier versions made, read once: a folder without one has nothing to take over.
    std::set<QString> earlier;
    Query q(server, QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname LIKE 'folder\\_%'"));
    q.exec();
    while (q.next())
        earlier.insert(q.value(0).toString());
    QStringList messages;
    for (const FolderToAdopt &f : folders) {
        if (!earlier.count(pathSchemaOf(f.folder)))
            continue;
        const QString message = adopt(server, f.folder, f.keptWith);
        if (!message.isEmpty())
            messages << message;
    }
    return messages;
}

void setLookupKeys(const QHash<QString, QStringList> &keys)
{
    Anchors &a = anchors();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.lookupKeys = keys;
}

void setReplaceableTables(const QStringList &tables)
{
    Anchors &a = anchors();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.replaceable = tables;
}

QStringList takeNotices()
{
    Anchors &a = anchors();
    const std::lock_guard<std::mutex> guard(a.lock);
    return std::exchange(a.notices, {});
}

void addNotice(const QString &notice)
{
    Anchors &a = anchors();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.notices << notice;
}

}  // namespace platform::db::folderschemas
