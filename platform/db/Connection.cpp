#include "platform/db/Connection.h"

#include "platform/GroupFiles.h"
#include "platform/db/FolderSchemas.h"
#include "platform/db/PgStatement.h"
#include "platform/db/Query.h"
#include "platform/db/ServerSession.h"
#include "platform/db/ServerTls.h"
#include "platform/db/SqliteFiles.h"
#include "platform/db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <mutex>

#include <sqlite3.h>
#include <unistd.h>

namespace platform::db {

Error::Error(const QString &message, QString code, Source source)
    : std::runtime_error(message.toStdString()), code_(std::move(code)), source_(source)
{
}

Error Error::unusableLock(const QString &message)
{
    Error e(message);
    e.unusableLock_ = true;
    return e;
}

bool Error::fromServer() const
{
    if (source_ != Source::Program)
        return source_ == Source::Server;
    // A code passed on without its source: a SQLSTATE has five characters, SQLite's extended result
    // codes (a byte and the extension above it) have at most four digits.
    return code_.size() == 5;
}

bool Error::isUniqueViolation() const
{
    // SQLITE_CONSTRAINT_PRIMARYKEY (1555) and SQLITE_CONSTRAINT_UNIQUE (2067); PostgreSQL's 23505.
    if (fromServer())
        return code_ == QLatin1String("23505");
    return code_ == QLatin1String("1555") || code_ == QLatin1String("2067");
}

bool Error::isBusy() const
{
    // A server says lock_not_available (a lock it waited for past lock_timeout, or NOWAIT); its other
    // SQLSTATEs are not numbers to read (42501, insufficient privilege, is no lock).
    if (fromServer())
        return code_ == QLatin1String("55P03");
    // SQLITE_BUSY and SQLITE_LOCKED in any of their extended forms.
    bool number = false;
    const int sqlite = code_.toInt(&number) & 0xff;
    return number && (sqlite == 5 || sqlite == 6);
}

bool Error::isFileRefused() const
{
    // SQLITE_PERM, SQLITE_READONLY and SQLITE_CANTOPEN in any of their extended forms.
    if (fromServer())
        return false;
    bool number = false;
    const int sqlite = code_.toInt(&number) & 0xff;
    return number && (sqlite == 3 || sqlite == 8 || sqlite == 14);
}

bool Error::isServerRefused() const
{
    if (!fromServer())
        return false;
    // Connection exceptions, invalid authorization, insufficient resources (a full disk among them),
    // operator intervention (a shutdown) and system errors; a read-only transaction; a right not
    // granted.
    for (const char *refusedClass : {"08", "28", "53", "57", "58"}) {
        if (code_.startsWith(QLatin1String(refusedClass)))
            return true;
    }
    return code_ == QLatin1String("25006") || code_ == QLatin1String("42501");
}

namespace {
std::atomic<int> connectionCounter{0};

struct ProcessServer {
    std::mutex lock;
    ServerAddress address;
    QString password;
};

ProcessServer &processServer()
{
    static ProcessServer server;
    return server;
}

// The settings every server session starts with (libpq's "options"), as settle() sets them again.
constexpr const char *StartOptions = "options='-c standard_conforming_strings=on'";

// On a server, the condition on pg_class `c` that keeps the current schema's tables, views, foreign
// and partitioned tables: those information_schema.tables would list, read from the catalog itself
// (the view costs far more on a server holding many work folders' schemas).
const QLatin1String SchemaRelations("c.relkind IN ('r', 'v', 'f', 'p') AND c.relnamespace ="
                                    " (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = current_schema())");

// The names of the columns of the current schema's table that `tableCondition` (on pg_class `c`, with
// one parameter) finds, in their order.
QStringList serverColumns(const QSqlDatabase &db, const QString &tableCondition, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid WHERE ") +
              SchemaRelations + QStringLiteral(" AND ") + tableCondition +
              QStringLiteral(" AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    q.addBindValue(table);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}  // namespace

void Connection::useServer(const ServerAddress &address, const QString &password)
{
    ProcessServer &s = processServer();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.address = address;
    s.password = password;
}

void Connection::useFiles()
{
    useServer({}, {});
}

ServerAddress Connection::server()
{
    ProcessServer &s = processServer();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.address;
}

bool Connection::useRegisteredServer(const Registry &registry, const QString &password)
{
    const ServerAddress address = ServerAddress::fromRegistry(registry);
    if (!address.isSet())
        return false;
    useServer(address, password);
    ServerTls::useForProcess(ServerTls::fromRegistry(registry));
    return true;
}

bool Connection::practiceExists(const QString &dictionaryPath, const Registry &registry)
{
    if (server().isSet() || ServerAddress::fromRegistry(registry).isSet())
        return QFileInfo(QFileInfo(dictionaryPath).absolutePath()).isDir();
    return QFileInfo(dictionaryPath).isFile();
}

// Connection names are process-wide in Qt. Each program and library file that links this layer has a
// counter of its own, so the counter's address keeps the names of one module apart from another's.
Connection::Connection()
    : name_(QStringLiteral("tsln-%1-%2").arg(reinterpret_cast<quintptr>(&connectionCounter), 0, 16).arg(++connectionCounter))
{
}

void Connection::setLogin(const QString &userName, const QString &password)
{
    userName_ = userName;
    password_ = password;
}

Connection::~Connection()
{
    close();
}

void Connection::openDriver(const QString &driver, const QString &describe)
{
    if (!db_.open()) {
        const QSqlError err = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        const bool server = driver == QLatin1String("QPSQL");
        // A server that cannot be reached or refuses the login gives no SQLSTATE: it could not
        // establish the connection.
        QString code = err.nativeErrorCode();
        if (server && code.size() != 5)
            code = QStringLiteral("08001");
        throw Error(QStringLiteral("Unable to open the database %1: %2").arg(describe, err.text()), code,
                    server ? Error::Source::Server : Error::Source::Sqlite);
    }
    engine_ = driver == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
    statements_ = std::make_shared<StatementCache>();
    // Statements run through the engine's own interface on the connection Qt's driver opened, which
    // keeps the login, TLS and transactions.
    const QVariant handle = db_.driver()->handle();
    if (engine_ == Engine::Sqlite && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite_ = std::make_shared<SqliteDatabase>(*static_cast<sqlite3 *const *>(handle.constData()));
    else if (engine_ == Engine::Postgres && handle.isValid()
             && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        postgres_ = std::make_shared<PgDatabase>(*static_cast<PGconn *const *>(handle.constData()));
    if (!sqlite_ && !postgres_) {
        close();
        throw Error(QStringLiteral("Unable to open the database %1: the driver gives no handle to reach it.").arg(describe));
    }
}

void Connection::openFile(const QString &path, bool create)
{
    close();
    if (!create && !QFileInfo::exists(path))
        throw Error(QStringLiteral("The database %1 does not exist.").arg(path));
    // Every journal SQLite makes from now on takes its database's group.
    sqlitefiles::install();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    db_.setUserName(userName_);
    db_.setPassword(password_);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    try {
        openDriver(QStringLiteral("QSQLITE"), path);
    } catch (const Error &e) {
        // A file of another clerk this user may not use: named with its owner, group and what to change.
        const QString why = QFileInfo::exists(path) ? sqlitefiles::whatStops(path) : QString();
        if (!why.isEmpty())
            throw Error(why + QStringLiteral(" (") + e.message() + QLatin1Char(')'), e.code(), Error::Source::Sqlite);
        throw;
    }
    path_ = path;
}

void Connection::openPractice(const QString &dictionaryPath)
{
    const ServerAddress address = server();
    if (!address.isSet()) {
        openFile(dictionaryPath);
        return;
    }
    // The practice's rows are on the server, its files in the data folder: without the folder there
    // is no practice here.
    const QString folder = QFileInfo(dictionaryPath).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("The practice folder %1 does not exist.").arg(folder));
    openServer(address);
    path_ = dictionaryPath;
}

void Connection::openServer(const ServerAddress &address, const QString &schema)
{
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw Error(QStringLiteral("The PostgreSQL driver of Qt is not installed (Debian package libqt6sql6-psql)."));
    // Over TCP the connection is encrypted unless the site chose otherwise: the password goes only
    // through TLS (an impostor offering none gets nothing).
    QString tlsError;
    const QString tls = ServerTls::process().driverOptions(address.host, &tlsError);
    if (!tlsError.isEmpty())
        throw Error(tlsError);
    const auto open = [&](const QString &options) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db_.setConnectOptions(options);
        db_.setHostName(address.host);
        db_.setPort(address.port);
        db_.setDatabaseName(address.database);
        // The server's own user and the password the process was given for it come first: the login
        // set for the practice file is the file's, not the server's.
        db_.setUserName(address.user.isEmpty() ? userName_ : address.user);
        {
            ProcessServer &s = processServer();
            const std::lock_guard<std::mutex> guard(s.lock);
            db_.setPassword(s.password.isEmpty() ? password_ : s.password);
        }
        // Money columns are NUMERIC: read them as text, never through a double.
        db_.setNumericalPrecisionPolicy(QSql::HighPrecision);
        openDriver(QStringLiteral("QPSQL"), address.describe());
    };
    // The driver runs statements of its own while it opens, before settle() sets the session: the
    // quoting those statements need comes with the session's start, or a server whose default is
    // otherwise answers one of them with a warning the clerk would read.
    try {
        open(QStringList{tls, QString::fromLatin1(StartOptions)}.join(QLatin1Char(';')));
    } catch (const Error &e) {
        // A pool that takes no start options (PgBouncer without ignore_startup_parameters = options):
        // the session is set by settle() alone.
        if (!e.message().contains(QLatin1String("unsupported startup parameter")))
            throw;
        open(tls);
    }
    try {
        serversession::settle(postgres_->connection());
    } catch (const Error &) {
        close();
        throw;
    }
    path_ = address.describe();
    if (!schema.isEmpty())
        enterSchema(schema);
}

void Connection::enterSchema(const QString &schema)
{
    try {
        execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + quoteIdentifier(schema));
    } catch (const Error &e) {
        // Two workstations creating the same schema at once: the other one's is as good.
        if (!e.isUniqueViolation())
            throw;
    }
    execute(QStringLiteral("SET search_path TO ") + quoteIdentifier(schema));
}

QString Connection::folderSchema(const QString &folder)
{
    return folderschemas::schemaOf(folder);
}

void Connection::openFolder(const QString &folder)
{
    // The folder is made on a server too: the program keeps files beside the tables. Every clerk of
    // the practice's group works with the folder and its tables.
    if (!groupfiles::makeFolders(folder))
        throw Error(QStringLiteral("Unable to create the folder %1.").arg(folder));
    const QString file = QDir(folder).filePath(QString::fromLatin1(FolderDatabaseName));
    const ServerAddress address = server();
    if (!address.isSet()) {
        const bool made = !QFileInfo::exists(file);
        openFile(file, true);
        // SQLite makes a new database file readable by the group only; its journals take its rights.
        if (made)
            groupfiles::share(file);
        // SQLite opens a file this user may not write read-only, without a word, and finds a journal
        // or a folder it cannot write only when it writes: the folder's tables are written by every
        // command, so the clerk is told now what to change.
        const QString why = sqlitefiles::whatStops(file);
        if (!why.isEmpty() || (sqlite_ && sqlite3_db_readonly(sqlite_->db(), "main") == 1)) {
            close();
            throw Error(why.isEmpty() ? groupfiles::cannotWrite(file) : why, QString::number(SQLITE_READONLY),
                        Error::Source::Sqlite);
        }
        return;
    }
    openServer(address);
    // The tables earlier versions kept for this folder under a name of this workstation's path.
    const QString notice = folderschemas::adopt(*this, folder);
    if (!notice.isEmpty())
        folderschemas::addNotice(notice);
    enterSchema(folderSchema(folder));
    path_ = file;
}

void Connection::clearStatementCache()
{
    if (statements_)
        statements_->clear();
}

void Connection::close()
{
    // A server's statements are let go from the connection first: the session is about to end, which
    // frees them on the server, so none sends a DEALLOCATE of its own on the way out.
    if (postgres_)
        postgres_->detachAll();
    // The kept statements are let go while the driver is still there, and those still held by a
    // query are finalized: the database closes only without them.
    statements_.reset();
    if (sqlite_) {
        sqlite_->finalizeAll();
        sqlite_.reset();
    }
    postgres_.reset();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    path_.clear();
    engine_ = Engine::Sqlite;
}

bool Connection::isOpen() const
{
    return db_.isValid() && db_.isOpen();
}

QStringList Connection::tableNames() const
{
    if (engine_ != Engine::Postgres)
        return db_.tables();
    // The driver's own list names tables of other schemas too; only the current schema counts.
    QStringList out;
    QSqlQuery q(db_);
    q.exec(QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c WHERE ") + SchemaRelations);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool Connection::tableExists(const QString &table) const
{
    // A table is nearly always asked for as it was made: that name is looked up through the catalog's
    // index on names. Listing the schema's tables reads the whole catalog, which holds the tables of
    // every work folder on the server and grows with each remittance read; only another spelling, or a
    // table that is not there, is looked for in the list.
    if (engine_ == Engine::Postgres) {
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c WHERE c.relname = ? AND ") + SchemaRelations);
        q.addBindValue(table);
        if (q.exec() && q.next())
            return true;
    }
    const QStringList tables = tableNames();
    for (const QString &t : tables) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::dropTable(const QString &table)
{
    for (const QString &t : tableNames()) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            execute(QStringLiteral("DROP TABLE ") + quoteIdentifier(t));
    }
}

QStringList Connection::columns(const QString &table) const
{
    if (engine_ == Engine::Postgres) {
        // The table as it is spelled, found through the catalog's index on names (see tableExists);
        // failing that, in any case, by reading the whole catalog.
        const QStringList exact = serverColumns(db_, QStringLiteral("c.relname = ?"), table);
        return exact.isEmpty() ? serverColumns(db_, QStringLiteral("lower(c.relname) = lower(?)"), table) : exact;
    }
    QStringList out;
    const QSqlRecord rec = db_.record(table);
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

bool Connection::columnExists(const QString &table, const QString &column) const
{
    for (const QString &c : columns(table)) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::execute(const QString &sql)
{
    Query q(*this, sql);
    q.exec();
}

QString Connection::literal(const QString &text) const
{
    if (postgres_)
        return serversession::literal(postgres_->connection(), text);
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace platform::db
