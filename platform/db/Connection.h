#pragma once

#include "platform/db/ServerAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace platform::db {

class StatementCache;
class SqliteDatabase;
class PgDatabase;

// A database error: the statement failed, or the file could not be opened. `code` is the engine's
// own code of the error: SQLite's extended result code as a number, or the server's SQLSTATE (five
// characters, "42501"), so callers can recognise a constraint violation without reading message text.
// `source` says which of the two it is (a code passed on without it is read by its shape); the
// program's own errors carry none.
class Error : public std::runtime_error {
public:
    enum class Source { Program, Sqlite, Server };

    Error(const QString &message, QString code = {}, Source source = Source::Program);
    // A lock the program cannot use as a lock (a file it cannot write, a link, a file that is not a
    // lock database): the work is refused, as when another holds the lock, with `message` saying why.
    static Error unusableLock(const QString &message);

    const QString &code() const { return code_; }
    Source source() const { return source_; }
    QString message() const { return QString::fromStdString(what()); }
    // A UNIQUE or PRIMARY KEY constraint refused the row.
    bool isUniqueViolation() const;
    // Another connection (another workstation or program) holds a lock the statement needed: SQLite's
    // BUSY or LOCKED, a server's lock_not_available. Nothing else is "in use".
    bool isBusy() const;
    bool isUnusableLock() const { return unusableLock_; }
    // The database server refused the work or went away: it could not be reached or lost the
    // connection, refused the login or a right, is read-only, out of disk or memory, shutting down, or
    // is reached through a pool that shares the session. Trying again once the server is set right
    // may succeed; nothing in the request was wrong.
    bool isServerRefused() const;
    // SQLite could not open or write a file of the database: a file, journal or folder this user may
    // not use (the message names it and what to change), or a disk that is read-only.
    bool isFileRefused() const;

private:
    bool fromServer() const;

    QString code_;
    Source source_ = Source::Program;
    bool unusableLock_ = false;
};

// One connection: either on the practice database, or on a folder, where the program's own tables
// of that folder live. Both live in SQLite files (the practice's dictionary file; one file inside each
// folder) unless the process uses a database server: then the practice is the server's database and
// each folder is a schema of it, named after the folder's place among the practice's folders, so that
// several workstations share them whatever path each has for the folder (FolderSchemas.h).
// Statements are written with named parameters (":name") and double-quoted identifiers; no statement
// text is built from input.
class Connection {
public:
    enum class Engine { Sqlite, Postgres };

    // The file that holds a folder's tables.
    static constexpr const char *FolderDatabaseName = "tables.sqlite";

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The user name and password the next open logs in with. A database server checks them; an
    // SQLite file has no login and ignores them.
    void setLogin(const QString &userName, const QString &password);

    // The database server of the whole process, with the password its connections log in with
    // (kept in memory only). Until useServer is called, and after useFiles, everything is SQLite.
    static void useServer(const ServerAddress &address, const QString &password);
    static void useFiles();
    static ServerAddress server();
    // The server the registry names (ServerAddress::fromRegistry) becomes the process's, logging in
    // with `password`; without one the process stays as it is. The program and each of its
    // libraries call this before opening the practice. Returns whether the registry names a server.
    static bool useRegisteredServer(const Registry &registry, const QString &password);
    // Whether a data folder holds a practice. On SQLite the dictionary file must be there; when the
    // process uses a server (or the registry names one) the practice's rows live on the server and
    // the data folder, which still holds the practice's files, must exist.
    static bool practiceExists(const QString &dictionaryPath, const Registry &registry = Registry());

    // Opens the SQLite database file; creates it only when `create` is set. Throws Error.
    void openFile(const QString &path, bool create = false);
    // The practice database: the server's database when the process uses a server (the data
    // folder of `dictionaryPath` must exist), otherwise the dictionary file at `dictionaryPath`.
    // Throws Error.
    void openPractice(const QString &dictionaryPath);
    // Opens the tables of a folder (creating the folder's database file, or its schema on the
    // server, when missing). Throws Error.
    void openFolder(const QString &folder);
    // Opens a database on a PostgreSQL server, in `schema` (created when missing) or the database's
    // default schema. The user is the address's (setLogin's when the address names none); the
    // password the process's server password, or setLogin's when the process has none.
    void openServer(const ServerAddress &address, const QString &schema = {});
    // The schema that holds a folder's tables on a server: named after the folder's place among the
    // practice's folders, the same on every workstation (folderschemas::schemaOf).
    static QString folderSchema(const QString &folder);
    Engine engine() const { return engine_; }
    void close();
    bool isOpen() const;
    const QString &path() const { return path_; }

    // Table questions answer without regard to the name's case.
    bool tableExists(const QString &table) const;
    void dropTable(const QString &table);                        // no error when missing
    QStringList columns(const QString &table) const;             // as the table spells them
    bool columnExists(const QString &table, const QString &column) const;

    // Runs one statement that returns no rows (create, insert, update, delete). Throws Error.
    void execute(const QString &sql);
    // `text` as a literal for a statement that takes no parameters (COMMENT): escaped by libpq on a
    // server, quotes doubled on SQLite. Throws Error.
    QString literal(const QString &text) const;

    QSqlDatabase &handle() { return db_; }

    // The prepared statements kept for reuse by Query, by statement text. Emptied when the
    // connection closes and after a statement that changes the schema.
    const std::shared_ptr<StatementCache> &statementCache() { return statements_; }
    void clearStatementCache();
    // An SQLite connection's database as statements reach it through SQLite's own interface; null
    // on a server.
    const std::shared_ptr<SqliteDatabase> &sqlite() const { return sqlite_; }
    // A server connection as statements reach it through libpq; null on SQLite.
    const std::shared_ptr<PgDatabase> &postgres() const { return postgres_; }

private:
    void openDriver(const QString &driver, const QString &describe);
    // Creates the schema when missing and makes it the one statements work in (server).
    void enterSchema(const QString &schema);
    QStringList tableNames() const;

    QString name_;
    QString path_;
    Engine engine_ = Engine::Sqlite;
    QString userName_;
    QString password_;
    QSqlDatabase db_;
    std::shared_ptr<StatementCache> statements_;
    std::shared_ptr<SqliteDatabase> sqlite_;
    std::shared_ptr<PgDatabase> postgres_;
};

// "Chart Number" → "\"Chart Number\"": for the program's own constant column names only.
QString quoteIdentifier(const QString &name);

}  // namespace platform::db
