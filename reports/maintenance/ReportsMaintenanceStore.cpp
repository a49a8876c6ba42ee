#include "reports/maintenance/ReportsMaintenanceStore.h"

#include "platform/Paths.h"
#include "platform/db/Query.h"

#include <QFileInfo>

using platform::db::Query;

namespace {

constexpr const char *kSelect = "SELECT * FROM \"ediFiles\" ";
constexpr const char *kByDate = " ORDER BY \"Date\", \"Type\", \"FileName\"";

bool isPostgres(platform::db::Connection &db)
{
    return db.handle().driverName() == QLatin1String("QPSQL");
}

}  // namespace

std::vector<ReportsMaintenanceStore::Row> ReportsMaintenanceStore::rows(const QString &sql, const QVariantList &values)
{
    Query q(db_, sql);
    for (int n = 0; n < values.size(); ++n)
        q.bind(QStringLiteral(":v%1").arg(n), values.at(n));
    q.exec();
    std::vector<Row> out;
    while (q.next())
        out.push_back(EdiFilesStore::rowOf(q));
    return out;
}

std::vector<ReportsMaintenanceStore::Row> ReportsMaintenanceStore::rowsOfKind(int type, const QString &ext)
{
    return rows(QLatin1String(kSelect) + QStringLiteral("WHERE \"Type\" = :v0 AND \"EXT\" = :v1") + QLatin1String(kByDate),
                {type, ext});
}

std::vector<ReportsMaintenanceStore::Row> ReportsMaintenanceStore::rowsWithExt(const QString &ext)
{
    return rows(QLatin1String(kSelect) + QStringLiteral("WHERE \"EXT\" = :v0") + QLatin1String(kByDate), {ext});
}

std::vector<ReportsMaintenanceStore::Row> ReportsMaintenanceStore::allRows()
{
    return rows(QLatin1String(kSelect) + QStringLiteral("ORDER BY \"FileName\""), {});
}

std::vector<ReportsMaintenanceStore::Row> ReportsMaintenanceStore::rowsWithoutExt()
{
    return rows(QLatin1String(kSelect) + QStringLiteral("WHERE \"EXT\" IS NULL OR \"EXT\" = :v0 ORDER BY \"FileName\""),
                {QString(QLatin1String(""))});
}

void ReportsMaintenanceStore::setKind(const QString &fileName, const QString &ext, int type)
{
    Query(db_, QStringLiteral("UPDATE \"ediFiles\" SET \"EXT\" = :ex, \"Type\" = :typ WHERE \"FileName\" = :fil"))
        .bind(QStringLiteral(":ex"), ext)
        .bind(QStringLiteral(":typ"), type)
        .bind(QStringLiteral(":fil"), fileName)
        .exec();
}

int ReportsMaintenanceStore::retype(const QString &ext, int fromType, int toType)
{
    Query q(db_, QStringLiteral("UPDATE \"ediFiles\" SET \"Type\" = :typ WHERE \"EXT\" = :ex AND \"Type\" = :old"));
    q.bind(QStringLiteral(":typ"), toType).bind(QStringLiteral(":ex"), ext).bind(QStringLiteral(":old"), fromType).exec();
    return q.rowsAffected();
}

void ReportsMaintenanceStore::reindex()
{
    reindexTable(db_, QStringLiteral("ediFiles"));
}

void ReportsMaintenanceStore::reindexTable(platform::db::Connection &db, const QString &table)
{
    if (!db.tableExists(table))
        return;
    // The table name is one of the program's own constants, never input.
    db.execute((isPostgres(db) ? QStringLiteral("REINDEX TABLE ") : QStringLiteral("REINDEX "))
               + platform::db::quoteIdentifier(table));
}

void ReportsMaintenanceStore::pack()
{
    db_.execute(QStringLiteral("VACUUM"));
}

void ReportsMaintenanceStore::reindexRemittanceList(const QString &remittanceFolder)
{
    const QString file = platform::paths::withTrailingSlash(remittanceFolder)
                         + QLatin1String(platform::db::Connection::FolderDatabaseName);
    if (!QFileInfo(file).isFile())
        return;
    platform::db::Connection db;
    db.openFile(file);
    reindexTable(db, QStringLiteral("EOBS"));
}
