#include "platform/db/Connection.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

namespace platform::db {

Error::Error(const QString &message, QString code)
    : std::runtime_error(message.toStdString()), code_(std::move(code))
{
}

bool Error::isUniqueViolation() const
{
    // SQLITE_CONSTRAINT_PRIMARYKEY (1555) and SQLITE_CONSTRAINT_UNIQUE (2067); PostgreSQL's 23505.
    return code_ == QLatin1String("1555") || code_ == QLatin1String("2067") || code_ == QLatin1String("23505");
}

namespace {
std::atomic<int> connectionCounter{0};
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

void Connection::openFile(const QString &path, bool create)
{
    close();
    if (!create && !QFileInfo::exists(path))
        throw Error(QStringLiteral("The database %1 does not exist.").arg(path));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    db_.setUserName(userName_);
    db_.setPassword(password_);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db_.open()) {
        const QSqlError err = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw Error(QStringLiteral("Unable to open the database %1: %2").arg(path, err.text()), err.nativeErrorCode());
    }
    statements_ = std::make_shared<StatementCache>();
    path_ = path;
}

void Connection::openFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Unable to create the folder %1.").arg(folder));
    openFile(QDir(folder).filePath(QString::fromLatin1(FolderDatabaseName)), true);
}

void Connection::clearStatementCache()
{
    if (statements_)
        statements_->clear();
}

void Connection::close()
{
    // The kept statements are let go while the driver is still there.
    statements_.reset();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    path_.clear();
}

bool Connection::isOpen() const
{
    return db_.isValid() && db_.isOpen();
}

bool Connection::tableExists(const QString &table) const
{
    const QStringList tables = db_.tables();
    for (const QString &t : tables) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::dropTable(const QString &table)
{
    if (tableExists(table))
        execute(QStringLiteral("DROP TABLE ") + quoteIdentifier(table));
}

QStringList Connection::columns(const QString &table) const
{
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

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace platform::db
