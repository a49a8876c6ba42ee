#include "platform/db/BulkInsert.h"

#include "platform/db/PgStatement.h"
#include "platform/db/PgValues.h"
#include "platform/db/RowsStatement.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/WriteHook.h"

#include <QDate>

#include <sqlite3.h>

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


}  // namespace

// SQLite: a prepared INSERT of kRows rows, bound a row at a time as rows come and stepped when full;
// the rows of a last, partial statement go through a single-row INSERT.
class BulkInsert::Native {
public:
    static constexpr int kRows = 16;

    Native(sqlite3 *db, const QString &head, int columns) : db_(db), columns_(columns)
    {
        rows_ = std::max(1, std::min(kRows, 999 / columns));
        many_ = prepare(head + rows::placeholders(columns, rows_));
        one_ = rows_ > 1 ? prepare(head + rows::placeholders(columns, 1)) : many_;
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

// PostgreSQL: the rows as COPY's text, sent with COPY … FROM STDIN once enough has gathered. Each value
// is written as a parameter of its column's type would take it, so a row reads back as one inserted
// through Query.
class BulkInsert::Copy {
public:
    static constexpr std::size_t kFlushBytes = 256 * 1024;

    Copy(Connection &connection, const QString &table, const QStringList &columns)
        : database_(connection.postgres()), path_(connection.path())
    {
        QStringList names;
        for (const QString &c : columns)
            names << quoteIdentifier(c);
        // The columns' types, as the server gives them to the parameters of a one-row INSERT.
        const PgStatement insert(database_, insertHead(table, columns) + rows::placeholders(int(columns.size()), 1));
        for (int i = 1; i <= insert.parameterCount(); ++i)
            types_.push_back(insert.parameterType(i));
        statement_ = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoteIdentifier(table), names.join(QStringLiteral(", ")));
    }

    void insert(std::initializer_list<QVariant> values)
    {
        std::size_t column = 0;
        for (const QVariant &v : values) {
            if (column)
                rows_ += '\t';
            if (pg::parameterText(v, types_.at(column), database_->connection(), field_, nullptr))
                pg::appendCopyField(rows_, field_);
            else
                rows_ += "\\N";
            ++column;
        }
        rows_ += '\n';
        if (rows_.size() >= kFlushBytes)
            flush();
    }

    void flush()
    {
        if (rows_.empty())
            return;
        PGconn *connection = database_->connection();
        if (!connection)
            throw Error(QStringLiteral("The database is not open."));
        writehook::before(path_, statement_);
        PGresult *started = PQexec(connection, statement_.toUtf8().constData());
        if (PQresultStatus(started) != PGRES_COPY_IN)
            failWith(started);
        PQclear(started);
        const bool sent = PQputCopyData(connection, rows_.data(), int(rows_.size())) == 1;
        // Ended (or, when the rows could not be sent, ended with an error) either way, so that the
        // connection leaves COPY and the transaction says how it went.
        PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent");
        PGresult *done = PQgetResult(connection);
        const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
        if (!ok)
            failWith(done);
        PQclear(done);
        drain(connection);
        rows_.clear();
    }

private:
    [[noreturn]] void failWith(PGresult *result)
    {
        PGconn *connection = database_->connection();
        rows_.clear();
        try {
            database_->fail(result, QStringLiteral("Unable to copy rows"));
        } catch (...) {
            PQclear(result);
            drain(connection);
            throw;
        }
    }

    static void drain(PGconn *connection)
    {
        while (PGresult *rest = PQgetResult(connection))
            PQclear(rest);
    }

    std::shared_ptr<PgDatabase> database_;
    QString path_;
    QString statement_;
    std::vector<Oid> types_;
    std::string rows_;
    std::string field_;
};

BulkInsert::BulkInsert(Connection &connection, const QString &table, const QStringList &columns)
{
    if (!connection.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    const QString head = insertHead(table, columns);
    if (connection.sqlite())
        native_ = std::make_unique<Native>(connection.sqlite()->db(), head, int(columns.size()));
    else
        copy_ = std::make_unique<Copy>(connection, table, columns);
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::insert(std::initializer_list<QVariant> values)
{
    if (native_)
        native_->insert(values);
    else
        copy_->insert(values);
}

void BulkInsert::flush()
{
    if (native_)
        native_->flush();
    else
        copy_->flush();
}

}  // namespace platform::db
