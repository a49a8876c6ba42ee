#include "platform/db/SchemaSteps.h"

#include "platform/db/PgStatement.h"
#include "platform/db/Query.h"

namespace platform::db {

namespace {

constexpr const char *VersionTable = "SchemaVersions";

void ensureVersionTable(Connection &db)
{
    if (!db.tableExists(QString::fromLatin1(VersionTable))) {
        db.execute(QStringLiteral("CREATE TABLE \"SchemaVersions\" "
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

}  // namespace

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
    ensureVersionTable(db);
    for (int version = storedVersion(db, schema.name); version < schema.version(); ++version) {
        Transaction unit(db);
        runStep(db, schema, version);
        unit.commit();
    }
}

void upgradeInCallersTransaction(Connection &db, const TableSchema &schema)
{
    ensureVersionTable(db);
    for (int version = storedVersion(db, schema.name); version < schema.version(); ++version)
        runStep(db, schema, version);
}

void upgradeTogether(Connection &db, const std::vector<const TableSchema *> &schemas)
{
    bool current = true;
    for (const TableSchema *schema : schemas)
        current = current && storedVersion(db, schema->name) >= schema->version();
    if (current)
        return;
    Transaction unit(db);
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
