#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace platform::db {

class StatementCache;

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

private:
    QString code_;
};

// One connection: either on a database file (the practice database), or on a folder, where the
// program's own tables of that folder live in one SQLite file inside it. Statements are written with
// named parameters (":name") and double-quoted identifiers; no statement text is built from input.
class Connection {
public:
    // The file that holds a folder's tables.
    static constexpr const char *FolderDatabaseName = "tables.sqlite";

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The user name and password the next open logs in with. A database server checks them; an
    // SQLite file has no login and ignores them.
    void setLogin(const QString &userName, const QString &password);

    // Opens the database file; creates it only when `create` is set. Throws Error.
    void openFile(const QString &path, bool create = false);
    // Opens the tables of a folder (creating the folder's database file when missing). Throws Error.
    void openFolder(const QString &folder);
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

private:
    QString name_;
    QString path_;
    QString userName_;
    QString password_;
    QSqlDatabase db_;
    std::shared_ptr<StatementCache> statements_;
};

// "Chart Number" → "\"Chart Number\"": for the program's own constant column names only.
QString quoteIdentifier(const QString &name);

}  // namespace platform::db
