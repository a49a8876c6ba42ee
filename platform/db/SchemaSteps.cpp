#include "platform/db/SchemaSteps.h"

#include "platform/db/PgStatement.h"
#include "platform/db/Query.h"

namespace platform::db {

namespace {

constexpr const char *VersionTable = "SchemaVersions";

// The class of the server's transaction locks that are a schema's table turn (the second key is the
// schema's name): apart from the program's other locks.
constexpr const char *TableTurnKey = "1414745167, hashtext(coalesce(current_schema(), ''))";

// Made in the table turn, so never twice; on SQLite "IF NOT EXISTS" is checked again once the write
// lock is there.
void ensureVersionTable(Connection &db)
{
    if (!db.tableExists(QString::fromLatin1(VersionTable))) {
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS \"SchemaVersions\" "
                                  "(\"TableName\" VARCHAR(64) NOT NULL PRIMARY KEY, \"Version\" INTEGER NOT NULL)"));
    }
}

void forgetVersion(Connection &db, const QString &schemaName)
{
    Query(db, QStringLiteral("DELETE FROM \"SchemaVersions\" WHERE \"TableName\" = :t"))
        .bind(QStringLiteral(":t"), schemaName)
        .exec();
}

void runStep(Connection &db, const TableSchema &schema, int version)
{
    schema.steps.at(std::size_t(version))(db);
    forgetVersion(db, schema.name);
    Query(db, QStringLiteral("INSERT INTO \"SchemaVersions\" (\"TableName\", \"Version\") VALUES (:t, :v)"))
        .bind(QStringLiteral(":t"), schema.name)
        .bind(QStringLiteral(":v"), version + 1)
        .exec();
}

bool isCurrent(Connection &db, const TableSchema &schema)
{
    return storedVersion(db, schema.name) >= schema.version();
}

}  // namespace

void takeTableTurn(Connection &db)
{
    if (db.postgres()) {
        Query(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(QLatin1String(TableTurnKey))).exec();
        ensureVersionTable(db);
        return;
    }
    ensureVersionTable(db);
    // A write that changes nothing takes SQLite's write lock for the rest of the transaction (one
    // started Writing holds it already).
    db.execute(QStringLiteral("DELETE FROM \"SchemaVersions\" WHERE 1 = 0"));
}

int storedVersion(Connection &db, const QString &schemaName)
{
    if (!db.tableExists(QString::fromLatin1(VersionTable)))
        return 0;
    Query q(db, QStringLiteral("SELECT \"Version\" FROM \"SchemaVersions\" WHERE \"TableName\" = :t"));
    q.bind(QStringLiteral(":t"), schemaName).exec();
    return q.next() ? q.integer(QStringLiteral("Version")) : 0;
}

void upgrade(Connection &db, const TableSchema &schema)
{
    // Each step in a transaction of its own, in the table turn: the version is read again there, so a
    // step another workstation ran meanwhile is not run twice.
    while (!isCurrent(db, schema)) {
        Transaction unit(db, Transaction::Start::Writing);
        takeTableTurn(db);
        const int version = storedVersion(db, schema.name);
        if (version < schema.version())
            runStep(db, schema, version);
        unit.commit();
    }
}

void upgradeInCallersTransaction(Connection &db, const TableSchema &schema)
{
    if (isCurrent(db, schema))
        return;
    takeTableTurn(db);
    for (int version = storedVersion(db, schema.name); version < schema.version(); ++version)
        runStep(db, schema, version);
}

void upgradeTogether(Connection &db, const std::vector<const TableSchema *> &schemas)
{
    bool current = true;
    for (const TableSchema *schema : schemas)
        current = current && isCurrent(db, *schema);
    if (current)
        return;
    Transaction unit(db, Transaction::Start::Writing);
    takeTableTurn(db);
    for (const TableSchema *schema : schemas)
        upgradeInCallersTransaction(db, *schema);
    unit.commit();
}

void dropTables(Connection &db, const TableSchema &schema, const QStringList &tables)
{
    for (const QString &table : tables)
        db.dropTable(table);
    if (db.tableExists(QString::fromLatin1(VersionTable)))
        forgetVersion(db, schema.name);
}

void executeAll(Connection &db, const QStringList &statements)
{
    if (statements.isEmpty())
        return;
    if (db.postgres()) {
        db.postgres()->executeBatch(statements.join(QStringLiteral(";\n")).toUtf8());
        db.clearStatementCache();
        return;
    }
    for (const QString &sql : statements)
        db.execute(sql);
}

}  // namespace platform::db
