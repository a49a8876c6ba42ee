#include "platform/db/SqliteStatement.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteFiles.h"
#include "platform/db/Values.h"

#include <QDateTime>
#include <QSqlField>

#include <sqlite3.h>

#include <string>

namespace platform::db {

namespace {

// The type a declared column type reads as, as Qt's SQLite driver names it.
QMetaType declaredType(const char *declared, int stored)
{
    if (declared && *declared) {
        const QString name = QString::fromUtf8(declared).toLower();
        if (name == QLatin1String("integer") || name == QLatin1String("int"))
            return QMetaType(QMetaType::Int);
        if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real")
            || name.startsWith(QLatin1String("numeric")))
            return QMetaType(QMetaType::Double);
        if (name == QLatin1String("blob"))
            return QMetaType(QMetaType::QByteArray);
        if (name == QLatin1String("boolean") || name == QLatin1String("bool"))
            return QMetaType(QMetaType::Bool);
        return QMetaType(QMetaType::QString);
    }
    switch (stored) {
    case SQLITE_INTEGER:
        return QMetaType(QMetaType::Int);
    case SQLITE_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQLITE_BLOB:
        return QMetaType(QMetaType::QByteArray);
    case SQLITE_TEXT:
        return QMetaType(QMetaType::QString);
    default:
        return QMetaType();
    }
}

// Text goes in as UTF-8, the database's own encoding, so SQLite does not translate it again.
int bindText(sqlite3_stmt *statement, int at, const QString &text)
{
    thread_local std::string utf8;
    utf8.clear();
    values::appendUtf8(utf8, text);
    return sqlite3_bind_text(statement, at, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A date as ISO text (YYYY-MM-DD).
int bindDate(sqlite3_stmt *statement, int at, const QDate &date)
{
    char text[10];
    if (!values::isoDate(date, text))
        return bindText(statement, at, date.toString(Qt::ISODate));
    return sqlite3_bind_text(statement, at, text, 10, SQLITE_TRANSIENT);
}

}  // namespace

int bindSqliteValue(sqlite3_stmt *statement, int at, const QVariant &value)
{
    if (values::goesInAsNull(value))
        return sqlite3_bind_null(statement, at);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, at, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, at, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, at, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong());
    case QMetaType::QDate:
        return bindDate(statement, at, *static_cast<const QDate *>(value.constData()));
    case QMetaType::QDateTime:
        return bindText(statement, at, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, at, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
        return bindText(statement, at, *static_cast<const QString *>(value.constData()));
    default:
        return bindText(statement, at, value.toString());
    }
}

void SqliteDatabase::finalizeAll()
{
    const auto statements = std::move(statements_);
    statements_.clear();
    for (SqliteStatement *statement : statements)
        statement->detach();
    db_ = nullptr;
}

SqliteStatement::SqliteStatement(std::shared_ptr<SqliteDatabase> database, const QString &sql)
    : database_(std::move(database))
{
    if (!database_ || !database_->db())
        return;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db(), text.constData(), int(text.size()), &statement_, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        fail(QStringLiteral("Unable to execute statement"), rc);
    }
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw Error(QStringLiteral("Unable to execute multiple statements at a time"), QString::number(SQLITE_MISUSE), Error::Source::Sqlite);
    }
    parameters_ = sqlite3_bind_parameter_count(statement_);
    columnCount_ = sqlite3_column_count(statement_);
    database_->statements_.insert(this);
}

SqliteStatement::~SqliteStatement()
{
    if (statement_) {
        sqlite3_finalize(statement_);
        if (database_)
            database_->statements_.erase(this);
    }
}

void SqliteStatement::detach()
{
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    firstRowPending_ = false;
    at_ = -2;
}

sqlite3 *SqliteStatement::db() const
{
    return database_ ? database_->db() : nullptr;
}

void SqliteStatement::fail(const QString &what, int code) const
{
    // As Qt's driver words it: the database's message, then what failed.
    const QString message = db() ? QString::fromUtf8(sqlite3_errmsg(db())) : QString();
    const QString text = message.isEmpty() ? what : message + QLatin1Char(' ') + what;
    // A file of the database this user may not use (another clerk's file or journal without the
    // group's access, a folder it cannot write in): named with its owner, group and what to change.
    throw Error(sqlitefiles::explained(db(), code, text), QString::number(code), Error::Source::Sqlite);
}

int SqliteStatement::parameterIndex(const QString &name)
{
    const auto found = parameterIndex_.constFind(name);
    if (found != parameterIndex_.cend())
        return *found;
    const QByteArray placeholder = (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
    const int index = statement_ ? sqlite3_bind_parameter_index(statement_, placeholder.constData()) : 0;
    parameterIndex_.insert(name, index);
    return index;
}

void SqliteStatement::bind(int position, const QVariant &value)
{
    if (!statement_)
        throw Error(QStringLiteral("The database is not open."));
    if (position < 1 || position > parameters_)
        return;
    const int rc = bindSqliteValue(statement_, position, value);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("Unable to bind parameters"), rc);
}

void SqliteStatement::clearBindings()
{
    if (statement_)
        sqlite3_clear_bindings(statement_);
}

void SqliteStatement::reset()
{
    if (statement_)
        sqlite3_reset(statement_);
    firstRowPending_ = false;
    at_ = -1;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(statement_);
        return false;
    }
    // The specific code comes with the reset after a failed step.
    const int code = sqlite3_reset(statement_);
    at_ = -2;
    fail(QStringLiteral("Unable to fetch row"), code != SQLITE_OK ? code : rc);
}

bool SqliteStatement::exec()
{
    if (!statement_)
        throw Error(QStringLiteral("The database is not open."));
    sqlite3_reset(statement_);
    firstRowPending_ = false;
    at_ = -1;
    const bool row = step();
    rowsAffected_ = sqlite3_changes(db());
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db());
    lastInsertId_ = id ? QVariant(qlonglong(id)) : QVariant();
    firstRowPending_ = row;
    if (!row)
        at_ = -2;
    columnCount_ = sqlite3_column_count(statement_);
    return row;
}

bool SqliteStatement::next()
{
    if (at_ == -2 || !statement_)
        return false;
    if (firstRowPending_) {
        firstRowPending_ = false;
        at_ = 0;
        return true;
    }
    if (at_ == -1 || !step()) {
        at_ = -2;
        return false;
    }
    ++at_;
    return true;
}

QVariant SqliteStatement::value(int column) const
{
    if (at_ < 0 || column < 0 || column >= columnCount_)
        return {};
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement_, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement_, column)),
                                   sqlite3_column_bytes(statement_, column)));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement_, column)));
    }
    }
}

RawValue SqliteStatement::raw(int column) const
{
    RawValue v;
    if (at_ < 0 || column < 0 || column >= columnCount_)
        return v;
    // The column's value is found once and read where it is (this thread alone uses the statement),
    // instead of looking the column up again for its type, its text and its length.
    sqlite3_value *value = sqlite3_column_value(statement_, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        v.kind = RawValue::Kind::Integer;
        v.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        v.kind = RawValue::Kind::Real;
        v.real = sqlite3_value_double(value);
        break;
    case SQLITE_NULL:
        v.kind = RawValue::Kind::Null;
        break;
    case SQLITE_BLOB:
        break;
    default:
        v.kind = RawValue::Kind::Text;
        v.utf8 = reinterpret_cast<const char *>(sqlite3_value_text(value));
        v.size = sqlite3_value_bytes(value);
        break;
    }
    return v;
}

const QSqlRecord &SqliteStatement::columns()
{
    const int reprepared = statement_ ? sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
    if (reprepared != columnsReprepared_ || columns_.count() != columnCount_) {
        QSqlRecord record;
        for (int i = 0; i < columnCount_; ++i) {
            QString name = QString::fromUtf8(sqlite3_column_name(statement_, i));
            name.remove(QLatin1Char('"'));
            QString table = QString::fromUtf8(sqlite3_column_table_name(statement_, i));
            table.remove(QLatin1Char('"'));
            const int stored = at_ >= 0 ? sqlite3_column_type(statement_, i) : -1;
            QSqlField field(name, declaredType(sqlite3_column_decltype(statement_, i), stored), table);
            field.setSqlType(stored);
            record.append(field);
        }
        columns_ = record;
        columnsReprepared_ = reprepared;
        ++described_;
    }
    return columns_;
}

}  // namespace platform::db
