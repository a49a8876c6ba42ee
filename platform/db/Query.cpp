#include "platform/db/Query.h"

#include "platform/CrashPoints.h"
#include "platform/db/PgStatement.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/Values.h"
#include "platform/db/WriteHook.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace platform::db {

namespace {

// CREATE, DROP, ALTER, ATTACH and DETACH change what the kept statements refer to.
bool changesSchema(const QString &sql)
{
    const QString trimmed = sql.trimmed();
    for (const char *word : {"CREATE", "DROP", "ALTER", "ATTACH", "DETACH"}) {
        const QLatin1String keyword(word);
        if (trimmed.startsWith(keyword, Qt::CaseInsensitive)
            && (trimmed.size() == keyword.size() || trimmed.at(keyword.size()).isSpace()))
            return true;
    }
    return false;
}

Error::Source errorSource(const Connection &connection)
{
    return connection.engine() == Connection::Engine::Postgres ? Error::Source::Server : Error::Source::Sqlite;
}

}  // namespace

std::shared_ptr<PreparedStatement> StatementCache::take(const QString &sql)
{
    const auto it = free_.find(sql);
    if (it == free_.end() || it->empty())
        return nullptr;
    std::shared_ptr<PreparedStatement> statement = std::move(it->back());
    it->pop_back();
    return statement;
}

void StatementCache::giveBack(const QString &sql, std::shared_ptr<PreparedStatement> statement, quint64 generation)
{
    if (generation != generation_)
        return;
    auto it = free_.find(sql);
    if (it == free_.end()) {
        // Texts made up at run time could otherwise grow the cache without end.
        if (free_.size() >= MaxTexts)
            free_.clear();
        it = free_.insert(sql, {});
    }
    if (it->size() < MaxPerText)
        it->push_back(std::move(statement));
}

void StatementCache::clear()
{
    free_.clear();
    ++generation_;
}

struct Query::Lease {
    Lease(std::shared_ptr<PreparedStatement> s, const std::shared_ptr<StatementCache> &c, const QString &text)
        : statement(std::move(s)), cache(c), generation(c ? c->generation() : 0), sql(text)
    {
    }
    ~Lease()
    {
        // Reset, so the statement holds no read lock nor rows and runs afresh when taken again.
        statement->native->reset();
        if (const std::shared_ptr<StatementCache> c = cache.lock())
            c->giveBack(sql, std::move(statement), generation);
    }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

    std::shared_ptr<PreparedStatement> statement;
    std::weak_ptr<StatementCache> cache;
    quint64 generation;   // of the cache when taken
    QString sql;
};

Query::Query(Connection &connection, const QString &sql)
    : sql_(sql), connection_(&connection)
{
    if (!connection.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    const std::shared_ptr<StatementCache> &cache = connection.statementCache();
    std::shared_ptr<PreparedStatement> statement = cache ? cache->take(sql) : nullptr;
    if (!statement) {
        statement = std::make_shared<PreparedStatement>();
        if (connection.sqlite())
            statement->native = std::make_unique<SqliteStatement>(connection.sqlite(), sql);
        else
            statement->native = std::make_unique<PgStatement>(connection.postgres(), sql);
        statement->changesSchema = changesSchema(sql);
    } else {
        // Values of the statement's last run are not this query's.
        statement->native->clearBindings();
    }
    lease_ = std::make_shared<Lease>(std::move(statement), cache, sql);
}

PreparedStatement &Query::statement() const
{
    return *lease_->statement;
}

NativeStatement &Query::native() const
{
    return *lease_->statement->native;
}

void Query::markBound(int position)
{
    // Counted like a named value, so a reused statement with a position left unbound still fails.
    if (position >= boundPositions_.size()) {
        // Grown by doubling: a statement of many rows binds its positions one after another.
        if (position >= boundPositions_.capacity())
            boundPositions_.reserve(std::max<qsizetype>(2 * boundPositions_.capacity(), position + 1));
        boundPositions_.resize(position + 1, false);
    }
    if (!boundPositions_[position]) {
        boundPositions_[position] = true;
        ++positionsBound_;
    }
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    NativeStatement &n = native();
    const int position = n.parameterIndex(name);
    if (position > 0) {
        n.bind(position, value);
        markBound(position - 1);
    }
    return *this;
}

Query &Query::bindAt(int position, const QVariant &value)
{
    native().bind(position + 1, value);
    markBound(position);
    return *this;
}

Query &Query::exec()
{
    PreparedStatement &statement = *lease_->statement;
    // A reused statement still holds the values of its last run: a parameter left unbound must
    // fail as it does on a freshly prepared statement, never run with an old value.
    if (statement.parameterCount >= 0 && positionsBound_ < statement.parameterCount)
        throw Error(QStringLiteral("Parameter count mismatch"));
    // A statement of a connection closed since it was taken is gone with the driver it was made on.
    if (lease_->cache.expired())
        throw Error(QStringLiteral("The database is not open."));
    writehook::before(connection_->path(), sql_);
    try {
        statement.native->exec();
    } catch (const Error &) {
        clearCacheAfterSchemaChange();
        throw;
    }
    clearCacheAfterSchemaChange();
    if (statement.parameterCount < 0)
        statement.parameterCount = std::min<qsizetype>(positionsBound_, statement.native->parameterCount());
    return *this;
}

void Query::clearCacheAfterSchemaChange()
{
    if (!lease_->statement->changesSchema)
        return;
    if (const std::shared_ptr<StatementCache> cache = lease_->cache.lock())
        cache->clear();
}

bool Query::next()
{
    return native().next();
}

std::shared_ptr<const ColumnNames> Query::columnIndex() const
{
    PreparedStatement &statement = *lease_->statement;
    const QSqlRecord &current = statement.native->columns();
    if (statement.columnsDescribedAs != statement.native->describedAs()) {
        statement.columns = current;
        statement.columnIndex = std::make_shared<const ColumnNames>(current);
        statement.columnsDescribedAs = statement.native->describedAs();
    }
    return statement.columnIndex;
}

int Query::columnCount() const
{
    return native().columnCount();
}

int Query::indexOf(const QString &column) const
{
    const int found = columnIndex()->indexOf(column);
    if (found >= 0)
        return found;
    // As QSqlRecord finds it: "table.field" too.
    return lease_->statement->columns.indexOf(column);
}

bool Query::first()
{
    NativeStatement &n = native();
    if (n.at() == -1)
        return n.next();
    if (n.at() == 0)
        return true;
    exec();
    return n.next();
}

QVariant Query::value(int index) const
{
    return native().value(index);
}

RawValue Query::raw(int index) const
{
    return native().raw(index);
}

QVariant Query::value(const QString &column) const
{
    const int index = indexOf(column);
    if (index < 0)
        throw Error(QStringLiteral("Column not found: %1").arg(column));
    return value(index);
}

QSqlRecord Query::record() const
{
    NativeStatement &n = native();
    QSqlRecord record = n.columns();
    if (n.at() >= 0) {
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, n.value(i));
    }
    return record;
}

int Query::rowsAffected() const
{
    return native().rowsAffected();
}

QVariant Query::lastInsertId() const
{
    return native().lastInsertId();
}

QString Query::text(const QString &column) const
{
    return values::text(value(column));
}

QDate Query::date(const QString &column) const
{
    return values::date(value(column));
}

bool Query::flag(const QString &column) const
{
    return values::flag(value(column));
}

Transaction::Transaction(Connection &connection, Start start)
    : connection_(connection)
{
    if (start == Start::Writing && connection_.engine() == Connection::Engine::Sqlite) {
        // Qt's SQLite driver ends the transaction with COMMIT or ROLLBACK as it ends its own.
        QSqlQuery begin(connection_.handle());
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw Error(QStringLiteral("Unable to start a transaction: ") + begin.lastError().text(),
                        begin.lastError().nativeErrorCode(), Error::Source::Sqlite);
        return;
    }
    if (!connection_.handle().transaction())
        throw Error(QStringLiteral("Unable to start a transaction: ") + connection_.handle().lastError().text(),
                    connection_.handle().lastError().nativeErrorCode(), errorSource(connection_));
}

Transaction::~Transaction()
{
    if (!done_)
        connection_.handle().rollback();
}

void Transaction::commit()
{
    if (!connection_.handle().commit())
        throw Error(QStringLiteral("Unable to commit: ") + connection_.handle().lastError().text(),
                    connection_.handle().lastError().nativeErrorCode(), errorSource(connection_));
    done_ = true;
    platform::crashpoints::reached("committed", connection_.path());
}

void Transaction::lockTable(const QString &table)
{
    // SQLite has one writer per database: a write statement (here one that changes no row) takes
    // the database's write lock for the rest of the transaction. PostgreSQL locks the table in a
    // mode that conflicts with itself and with writers but not with readers.
    if (connection_.engine() == Connection::Engine::Postgres)
        connection_.execute(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(quoteIdentifier(table)));
    else
        connection_.execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(quoteIdentifier(table)));
}

Savepoint::Savepoint(Connection &connection, const char *name)
    : connection_(connection), name_(quoteIdentifier(QString::fromLatin1(name)))
{
    connection_.execute(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    if (state_ == State::Open)
        rollback();
}

void Savepoint::release()
{
    connection_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    state_ = State::Released;
}

bool Savepoint::rollback()
{
    if (state_ != State::Open)
        return state_ == State::RolledBack;
    try {
        connection_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        connection_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
        state_ = State::RolledBack;
    } catch (const Error &) {
        state_ = State::Lost;
    }
    return state_ == State::RolledBack;
}

}  // namespace platform::db
