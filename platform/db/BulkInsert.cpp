#include "platform/db/BulkInsert.h"

#include "platform/db/Query.h"
#include "platform/db/SqliteStatement.h"

#include <QDate>

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace platform::db {

namespace {

QString insertHead(const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &c : columns)
        names << quoteIdentifier(c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteIdentifier(table), names.join(QStringLiteral(", ")));
}

QString placeholders(int rows, int columns)
{
    QString sql;
    for (int r = 0; r < rows; ++r) {
        sql += r ? QStringLiteral(", (") : QStringLiteral("(");
        for (int c = 0; c < columns; ++c)
            sql += c ? QStringLiteral(", ?") : QStringLiteral("?");
        sql += QLatin1Char(')');
    }
    return sql;
}


}  // namespace

// SQLite: a prepared INSERT of kRows rows, bound a row at a time as rows come and stepped when full;
// the rows of a last, partial statement go through a single-row INSERT.
class BulkInsert::Native {
public:
    static constexpr int kRows = 16;

    Native(sqlite3 *db, const QString &head, int columns) : db_(db), columns_(columns)
    {
        rows_ = std::max(1, std::min(kRows, 999 / columns));
        many_ = prepare(head + placeholders(rows_, columns));
        one_ = rows_ > 1 ? prepare(head + placeholders(1, columns)) : many_;
        pending_.reserve(std::size_t(rows_ * columns));
    }
    ~Native()
    {
        if (one_ != many_)
            sqlite3_finalize(one_);
        sqlite3_finalize(many_);
    }

    void insert(std::initializer_list<QVariant> values)
    {
        int i = row_ * columns_;
        for (const QVariant &v : values)
            bind(many_, ++i, v);
        pending_.insert(pending_.end(), values.begin(), values.end());
        if (++row_ == rows_) {
            step(many_);
            row_ = 0;
            pending_.clear();
        }
    }

    void flush()
    {
        for (int r = 0; r < row_; ++r) {
            for (int c = 0; c < columns_; ++c)
                bind(one_, c + 1, pending_[std::size_t(r * columns_ + c)]);
            step(one_);
        }
        row_ = 0;
        pending_.clear();
    }

private:
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            fail(sql);
        return statement;
    }

    void step(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            sqlite3_reset(statement);
            fail();
        }
        sqlite3_reset(statement);
    }

    void bind(sqlite3_stmt *statement, int at, const QVariant &v)
    {
        if (bindSqliteValue(statement, at, v) != SQLITE_OK)
            fail();
    }

    [[noreturn]] void fail(const QString &sql = {}) const
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        const QString code = QString::number(sqlite3_extended_errcode(db_));
        throw Error(sql.isEmpty() ? message : message + QStringLiteral("\n") + sql, code);
    }

    sqlite3 *db_;
    int columns_;
    int rows_ = 1;
    int row_ = 0;
    sqlite3_stmt *many_ = nullptr;
    sqlite3_stmt *one_ = nullptr;
    std::vector<QVariant> pending_;
};

// Other databases: INSERTs of many rows at a time through Query, a statement prepared once per row count.
class BulkInsert::Portable {
public:
    static constexpr int kMaxParameters = 999;
    static constexpr int kMaxRows = 64;

    Portable(Connection &connection, QString head, int columns)
        : connection_(connection), head_(std::move(head)), columns_(columns),
          rowsPerStatement_(std::max(1, std::min(kMaxRows, kMaxParameters / columns)))
    {
    }

    void insert(std::initializer_list<QVariant> values)
    {
        values_.insert(values_.end(), values.begin(), values.end());
        if (int(values_.size()) == rowsPerStatement_ * columns_)
            flush();
    }

    void flush()
    {
        const int rows = int(values_.size()) / columns_;
        if (rows == 0)
            return;
        auto found = statements_.find(rows);
        if (found == statements_.end())
            found = statements_.emplace(rows, std::make_unique<Query>(connection_, head_ + placeholders(rows, columns_))).first;
        for (std::size_t i = 0; i < values_.size(); ++i)
            found->second->bindAt(int(i), values_[i]);
        found->second->exec();
        values_.clear();
    }

private:
    Connection &connection_;
    QString head_;
    int columns_;
    int rowsPerStatement_;
    std::vector<QVariant> values_;
    std::map<int, std::unique_ptr<Query>> statements_;
};

BulkInsert::BulkInsert(Connection &connection, const QString &table, const QStringList &columns)
{
    if (!connection.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    const QString head = insertHead(table, columns);
    if (connection.sqlite())
        native_ = std::make_unique<Native>(connection.sqlite()->db(), head, int(columns.size()));
    else
        portable_ = std::make_unique<Portable>(connection, head, int(columns.size()));
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::insert(std::initializer_list<QVariant> values)
{
    if (native_)
        native_->insert(values);
    else
        portable_->insert(values);
}

void BulkInsert::flush()
{
    if (native_)
        native_->flush();
    else
        portable_->flush();
}

}  // namespace platform::db
