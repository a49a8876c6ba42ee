#pragma once

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

class SqliteStatement;

// Binds a value as Qt's SQLite driver stores it: null (also a null string or date), whole numbers,
// doubles, text as UTF-8, byte arrays as blobs, dates and times as ISO text. Returns SQLite's code.
int bindSqliteValue(sqlite3_stmt *statement, int position, const QVariant &value);

// The SQLite database of an open connection as its statements reach it: the connection finalizes every
// statement still alive before the database closes, and a statement used after that fails cleanly.
class SqliteDatabase {
public:
    explicit SqliteDatabase(sqlite3 *db) : db_(db) {}
    sqlite3 *db() const { return db_; }
    void finalizeAll();

private:
    friend class SqliteStatement;
    sqlite3 *db_;
    std::unordered_set<SqliteStatement *> statements_;
};

// One statement prepared through SQLite's own interface, run again and again: its parameters found by
// name once, its result columns described once (again only when SQLite prepared it anew because the
// schema changed), values bound and read without going through Qt SQL. Values come back as Qt's SQLite
// driver gives them (whole numbers as qlonglong, reals as double, text as QString, null as a null
// QString) and go in as it stores them, so a row reads and writes alike by either road. Throws Error
// with the database's message and extended result code.
class SqliteStatement {
public:
    SqliteStatement(std::shared_ptr<SqliteDatabase> database, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    int parameterCount() const { return parameters_; }
    // The 1-based position of ":name" (given with or without the colon), 0 when the text has none.
    int parameterIndex(const QString &name);
    void bind(int position, const QVariant &value);
    // Every parameter null again, as on a fresh statement.
    void clearBindings();

    // Runs the statement up to its first row. Returns whether there is one.
    bool exec();
    // The next row; the first after exec() is the one exec() reached.
    bool next();
    // Forgets the result, so the statement holds no lock.
    void reset();
    // -1 before the first row, the row's number on a row, -2 after the last.
    int at() const { return at_; }

    int columnCount() const { return columnCount_; }
    // The current row's value of a column.
    QVariant value(int column) const;
    // The result's columns (names, tables and declared types), without values.
    const QSqlRecord &columns();
    // Changes every time the result's columns may have changed.
    int describedAs() const { return described_; }

    int rowsAffected() const { return rowsAffected_; }
    QVariant lastInsertId() const { return lastInsertId_; }

private:
    friend class SqliteDatabase;
    // Finalizes the statement before its database closes; every later use fails.
    void detach();
    bool step();
    sqlite3 *db() const;
    [[noreturn]] void fail(const QString &what, int code) const;

    std::shared_ptr<SqliteDatabase> database_;
    sqlite3_stmt *statement_ = nullptr;
    int parameters_ = 0;
    QHash<QString, int> parameterIndex_;
    int columnCount_ = 0;
    QSqlRecord columns_;
    int columnsReprepared_ = -1;   // SQLite's count of new preparations when the columns were described
    int described_ = 0;
    bool firstRowPending_ = false;
    int at_ = -1;
    int rowsAffected_ = 0;
    QVariant lastInsertId_;
};

}  // namespace platform::db
