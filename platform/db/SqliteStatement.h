#pragma once

#include "platform/db/NativeStatement.h"

#include <QHash>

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

// A statement prepared through SQLite's own interface, described again only when SQLite prepared it
// anew because the schema changed. Values come back as Qt's SQLite driver gives them (whole numbers as
// qlonglong, reals as double, text as QString, null as a null QString); errors carry SQLite's extended
// result code.
class SqliteStatement final : public NativeStatement {
public:
    SqliteStatement(std::shared_ptr<SqliteDatabase> database, const QString &sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    int parameterCount() const override { return parameters_; }
    int parameterIndex(const QString &name) override;
    void bind(int position, const QVariant &value) override;
    void clearBindings() override;

    bool exec() override;
    bool next() override;
    void reset() override;
    int at() const override { return at_; }

    int columnCount() const override { return columnCount_; }
    QVariant value(int column) const override;
    RawValue raw(int column) const override;
    const QSqlRecord &columns() override;
    int describedAs() const override { return described_; }

    int rowsAffected() const override { return rowsAffected_; }
    QVariant lastInsertId() const override { return lastInsertId_; }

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
