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

// A database error: the statement failed, or the file could not be opened. `code` is the driver's
// native error code (SQLite's extended result code), so callers can recognise a constraint
// violation without reading message text.
class Error : public std::runtime_error {
public:
    Error(const QString &message, QString code = {});
    const QString &code() const { return code_; }
    QString message() const { return QString::fromStdString(what()); }
    // A UNIQUE or PRIMARY KEY constraint refused the row.
    bool isUniqueViolation() const;
    // Another connection (another workstation or program) holds a lock the statement needed.
    bool isBusy() const;

private:
    QString code_;
};

// One connection: either on the practice database, or on a folder, where the program's own tables
// of that folder live. Both live in SQLite files (the practice's dictionary file; one file inside each
// folder) unless the process uses a database server: then the practice is the server's database and
// each folder is a schema of it, named after the folder, so that several workstations share them.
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
    // The schema that holds a folder's tables on a server.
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

    // Runs a statement that returns no rows (create, insert, update, delete). Throws Error.
    void execute(const QString &sql);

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
