#include "platform/db/PgStatement.h"

#include "platform/db/Connection.h"
#include "platform/db/CopySender.h"
#include "platform/db/PgValues.h"
#include "platform/db/ServerLoss.h"
#include "platform/db/ServerSession.h"
#include "platform/db/Values.h"

#include <QSqlField>
#include <QVarLengthArray>

#include <cstdlib>
#include <utility>

namespace platform::db {

namespace {

struct ClearResult {
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

bool succeeded(const PGresult *result)
{
    switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        return true;
    default:
        return false;
    }
}

// The server prepares only statements that read or change rows; the others (CREATE, ALTER, SET…)
// run as they are, and take no parameters.
bool serverPrepares(const QString &sql)
{
    const QString trimmed = sql.trimmed();
    for (const char *word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES"}) {
        const QLatin1String keyword(word);
        if (trimmed.startsWith(keyword, Qt::CaseInsensitive)
            && (trimmed.size() == keyword.size() || !trimmed.at(keyword.size()).isLetterOrNumber()))
            return true;
    }
    return false;
}

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// The statement with ":name" and "?" placeholders outside quotes written as $1..$n, as Qt SQL found
// them ("::" is a cast, not a name): each name once, in the order of its first use; each "?" anew.
QByteArray numberPlaceholders(const QString &sql, QHash<QString, int> &names, int &count)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar closingQuote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (!closingQuote.isNull()) {
            if (c == closingQuote)
                closingQuote = QChar();
            out += c;
            ++i;
        } else if (c == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
                   && isNameCharacter(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameCharacter(sql.at(end)))
                ++end;
            const QString name = sql.mid(i, end - i);
            auto found = names.constFind(name);
            if (found == names.cend())
                found = names.insert(name, ++count);
            out += QLatin1Char('$') + QString::number(*found);
            i = end;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++count);
            ++i;
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                closingQuote = c;
            out += c;
            ++i;
        }
    }
    return out.toUtf8();
}

// A result column as Qt's driver described it: name, table, type, length and precision.
QSqlField describeField(PgDatabase &database, const PGresult *result, int column)
{
    const Oid type = PQftype(result, column);
    QSqlField field(QString::fromUtf8(PQfname(result, column)), pg::columnType(type),
                    database.tableName(PQftable(result, column)));
    field.setValue(QVariant(field.metaType()));
    int length = PQfsize(result, column);
    int precision = PQfmod(result, column);
    constexpr int VarHeader = 4;
    if (type == pg::TimestampOid || type == pg::TimestampTzOid) {
        precision = 3;
    } else if (type == pg::NumericOid) {
        if (precision != -1) {
            length = precision >> 16;
            precision = (precision - VarHeader) & 0xffff;
        }
    } else if (length == -1 && precision >= VarHeader) {
        length = precision - VarHeader;
        precision = -1;
    }
    field.setLength(length);
    field.setPrecision(precision);
    field.setSqlType(int(type));
    return field;
}

}  // namespace

void PgDatabase::detachAll()
{
    const auto statements = std::move(statements_);
    statements_.clear();
    for (PgStatement *statement : statements)
        statement->detach();
    connection_ = nullptr;
    tables_.clear();
}

std::shared_ptr<CopySender> PgDatabase::copySender()
{
    std::shared_ptr<CopySender> sender = copySender_.lock();
    if (!sender) {
        sender = std::make_shared<CopySender>(shared_from_this());
        copySender_ = sender;
    }
    return sender;
}

QString PgDatabase::tableName(Oid table)
{
    if (table == InvalidOid || !connection_)
        return {};
    const auto known = tables_.constFind(table);
    if (known != tables_.cend())
        return *known;
    const QByteArray number = QByteArray::number(table);
    const char *values[] = {number.constData()};
    const Result result(PQexecParams(connection_, "SELECT relname FROM pg_class WHERE oid = $1", 1, nullptr, values,
                                     nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return {};
    const QString name = PQntuples(result.get()) > 0 ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0)) : QString();
    tables_.insert(table, name);
    return name;
}

void PgDatabase::executeBatch(const QByteArray &statements)
{
    if (!connection_)
        throw Error(QStringLiteral("The database is not open."));
    const Result result(PQexec(connection_, statements.constData()));
    if (!succeeded(result.get()))
        fail(result.get(), QStringLiteral("Unable to execute statements"));
}

QByteArray PgDatabase::newStatementName()
{
    return "tsln_" + QByteArray::number(++named_);
}

void PgDatabase::fail(const PGresult *result, const QString &what) const
{
    const char *message = result ? PQresultErrorMessage(result) : nullptr;
    if ((!message || !*message) && connection_)
        message = PQerrorMessage(connection_);
    QString text = QString::fromUtf8(message ? message : "");
    if (!connection_ || PQstatus(connection_) == CONNECTION_BAD)
        throw serversession::connectionLost(text.simplified());
    // As Qt's driver worded it: the server's message, its SQLSTATE, then what failed.
    const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    if (result)
        text += QLatin1Char('(') + code + QLatin1Char(')');
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char(' ');
    throw Error(text + QStringLiteral("QPSQL: ") + what, code, Error::Source::Server);
}

PgStatement::PgStatement(std::shared_ptr<PgDatabase> database, const QString &sql)
    : database_(std::move(database)), sql_(sql)
{
    if (!connection())
        return;
    direct_ = !serverPrepares(sql);
    if (direct_) {
        text_ = sql.toUtf8();
    } else {
        int count = 0;
        text_ = numberPlaceholders(sql, parameterIndex_, count);
        prepare();
    }
    database_->statements_.insert(this);
}

PgStatement::~PgStatement()
{
    reset();
    if (database_ && database_->statements_.erase(this))
        deallocate();
}

PGconn *PgStatement::connection() const
{
    return database_ ? database_->connection() : nullptr;
}

void PgStatement::prepare()
{
    PGconn *c = connection();
    name_ = database_->newStatementName();
    const Result prepared(PQprepare(c, name_.constData(), text_.constData(), 0, nullptr));
    if (!succeeded(prepared.get())) {
        const QByteArray taken = std::exchange(name_, QByteArray());
        // A name only this connection gives is taken already: the session was another client's.
        if (qstrcmp(PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE), "42P05") == 0)
            throw serversession::sharedSession(QStringLiteral("the server holds a statement %1 this session did not prepare")
                                                   .arg(QString::fromLatin1(taken)));
        try {
            database_->fail(prepared.get(), QStringLiteral("Unable to prepare statement"));
        } catch (const Error &e) {
            throw Error(e.message() + QLatin1Char('\n') + sql_, e.code(), e.source());
        }
    }
    const Result description(PQdescribePrepared(c, name_.constData()));
    if (!succeeded(description.get()))
        database_->fail(description.get(), QStringLiteral("Unable to prepare statement"));
    const int parameters = PQnparams(description.get());
    parameterTypes_.resize(std::size_t(parameters));
    for (int i = 0; i < parameters; ++i)
        parameterTypes_[std::size_t(i)] = PQparamtype(description.get(), i);
    values_.resize(std::size_t(parameters));
    null_.resize(std::size_t(parameters), 1);
    binary_.resize(std::size_t(parameters), 0);
    describe(description.get());
}

void PgStatement::describe(const PGresult *result)
{
    const int count = PQnfields(result);
    columnTypes_.resize(std::size_t(count));
    QSqlRecord record;
    for (int i = 0; i < count; ++i) {
        columnTypes_[std::size_t(i)] = PQftype(result, i);
        record.append(describeField(*database_, result, i));
    }
    columns_ = record;
    ++described_;
}

void PgStatement::deallocate()
{
    if (name_.isEmpty())
        return;
    // A statement the server keeps is let go while the connection can take a command; otherwise it
    // stays until the session ends.
    PGconn *c = connection();
    if (c && PQstatus(c) == CONNECTION_OK) {
        const PGTransactionStatusType state = PQtransactionStatus(c);
        if (state == PQTRANS_IDLE || state == PQTRANS_INTRANS)
            PQclear(PQexec(c, ("DEALLOCATE " + name_).constData()));
    }
    name_.clear();
}

void PgStatement::detach()
{
    reset();
    name_.clear();
    at_ = -2;
}

int PgStatement::parameterIndex(const QString &name)
{
    const auto found = parameterIndex_.constFind(name);
    if (found != parameterIndex_.cend())
        return *found;
    if (name.startsWith(QLatin1Char(':')))
        return 0;
    const int index = parameterIndex_.value(QLatin1Char(':') + name, 0);
    parameterIndex_.insert(name, index);
    return index;
}

void PgStatement::bind(int position, const QVariant &value)
{
    PGconn *c = connection();
    if (!c)
        throw Error(QStringLiteral("The database is not open."));
    if (position < 1 || position > parameterCount())
        return;
    const auto at = std::size_t(position - 1);
    bool binary = false;
    null_[at] = !pg::parameterText(value, parameterTypes_[at], values_[at], &binary);
    binary_[at] = binary;
}

void PgStatement::clearBindings()
{
    std::fill(null_.begin(), null_.end(), 1);
}

PGresult *PgStatement::run()
{
    PGconn *c = connection();
    // One statement, never several: the extended protocol runs what it is given as one.
    if (direct_)
        return PQexecParams(c, text_.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const int count = parameterCount();
    const auto n = std::size_t(count);
    QVarLengthArray<const char *, 64> values(count);
    QVarLengthArray<int, 64> lengths(count);
    QVarLengthArray<int, 64> formats(count);
    for (std::size_t i = 0; i < n; ++i) {
        values[qsizetype(i)] = null_[i] ? nullptr : values_[i].c_str();
        lengths[qsizetype(i)] = int(values_[i].size());
        formats[qsizetype(i)] = binary_[i];
    }
    return PQexecPrepared(c, name_.constData(), count, values.data(), lengths.data(), formats.data(), 0);
}

bool PgStatement::exec()
{
    if (!connection())
        throw Error(QStringLiteral("The database is not open."));
    reset();
    Result result(run());
    if (!succeeded(result.get()) && !direct_ && connection() && PQstatus(connection()) == CONNECTION_OK
        && qstrcmp(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE), "0A000") == 0) {
        // "cached plan must not change result type": another connection changed a table under the
        // prepared statement. Prepared again, it runs with the same values on the new table.
        deallocate();
        prepare();
        result.reset(run());
    }
    // A statement this session prepared is gone: the pool gave the transaction another client's session.
    if (!succeeded(result.get()) && !direct_ && qstrcmp(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE), "26000") == 0)
        throw serversession::sharedSession(QStringLiteral("the statement %1 this session prepared is not on the server")
                                               .arg(QString::fromLatin1(name_)));
    if (!succeeded(result.get()))
        database_->fail(result.get(), QStringLiteral("Unable to create query"));
    result_ = result.release();
    rows_ = PQntuples(result_);
    at_ = -1;
    rowsAffected_ = std::atoi(PQcmdTuples(result_));
    const Oid inserted = PQoidValue(result_);
    lastInsertId_ = inserted != InvalidOid ? QVariant(inserted) : QVariant();
    if (direct_)
        describe(result_);
    return rows_ > 0;
}

bool PgStatement::next()
{
    if (at_ == -2 || !result_)
        return false;
    if (++at_ >= rows_) {
        at_ = -2;
        return false;
    }
    return true;
}

void PgStatement::reset()
{
    if (result_) {
        PQclear(result_);
        result_ = nullptr;
    }
    rows_ = 0;
    at_ = -1;
}

QVariant PgStatement::value(int column) const
{
    if (at_ < 0 || !result_ || column < 0 || column >= columnCount())
        return {};
    return pg::readValue(result_, at_, column, columnTypes_[std::size_t(column)]);
}

RawValue PgStatement::raw(int column) const
{
    RawValue v;
    if (at_ < 0 || !result_ || column < 0 || column >= columnCount())
        return v;
    // As readValue gives them: a null of the column's type, whole numbers of up to four bytes as int,
    // booleans as bool, numerics as their exact text, doubles as double and dates as their ISO text.
    const Oid type = columnTypes_[std::size_t(column)];
    const int variant = pg::columnTypeId(type);
    if (PQgetisnull(result_, at_, column)) {
        v.kind = RawValue::Kind::Null;
        v.variant = variant == QMetaType::QString ? 0 : quint16(variant);
        return v;
    }
    const char *text = PQgetvalue(result_, at_, column);
    const int size = PQgetlength(result_, at_, column);
    switch (variant) {
    case QMetaType::QString:
        v.kind = RawValue::Kind::Text;
        break;
    case QMetaType::Int:
        v.kind = RawValue::Kind::Integer;
        v.variant = QMetaType::Int;
        v.integer = pg::readInt(text, size);
        return v;
    case QMetaType::Bool:
        v.kind = RawValue::Kind::Integer;
        v.variant = QMetaType::Bool;
        v.integer = text[0] == 't' ? 1 : 0;
        return v;
    case QMetaType::Double:
        if (type == pg::NumericOid) {
            v.kind = RawValue::Kind::Text;
            break;
        }
        if (const std::optional<double> d = pg::readWholeDouble(text, size)) {
            v.kind = RawValue::Kind::Real;
            v.real = *d;
        }
        return v;
    case QMetaType::QDate:
        if (type != pg::DateOid || size != 10 || !values::isoDateOf(text, size))
            return v;
        v.kind = RawValue::Kind::Text;
        v.variant = QMetaType::QDate;
        break;
    default:
        return v;
    }
    v.utf8 = text;
    v.size = size;
    return v;
}

}  // namespace platform::db
