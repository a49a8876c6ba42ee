#include "reports/browse/ReportsListStore.h"

#include "platform/db/Query.h"

using platform::db::Query;

QList<ReportsListStore::Row> ReportsListStore::rows(const QString &sql, const QList<std::pair<QString, QVariant>> &values)
{
    Query q(db_, sql);
    for (const auto &[name, value] : values)
        q.bind(name, value);
    q.exec();
    QList<Row> out;
    while (q.next())
        out.append(EdiFilesStore::rowOf(q));
    return out;
}

QList<ReportsListStore::Row> ReportsListStore::list(Filter filter)
{
    if (filter == Filter::Reports)
        return rows(QStringLiteral("SELECT * FROM \"ediFiles\" WHERE \"Type\" = 10 OR \"Type\" = 8 "
                                   "ORDER BY \"Date\", \"FileName\""));
    return rows(QStringLiteral("SELECT * FROM \"ediFiles\" ORDER BY \"Date\", \"FileName\""));
}

void ReportsListStore::setPrinted(const QString &fileName, bool printed)
{
    Query(db_, QStringLiteral("UPDATE \"ediFiles\" SET \"Printed\" = :stat WHERE \"FileName\" = :fil"))
        .bind(QStringLiteral(":stat"), printed)
        .bind(QStringLiteral(":fil"), fileName)
        .exec();
}

void ReportsListStore::setProcessed(const QString &fileName, bool processed)
{
    Query(db_, QStringLiteral("UPDATE \"ediFiles\" SET \"Processed\" = :stat WHERE \"FileName\" = :fil"))
        .bind(QStringLiteral(":stat"), processed)
        .bind(QStringLiteral(":fil"), fileName)
        .exec();
}

void ReportsListStore::markAllPrinted()
{
    Query(db_, QStringLiteral("UPDATE \"ediFiles\" SET \"Printed\" = :stat WHERE \"Printed\" = :was OR \"Printed\" IS NULL"))
        .bind(QStringLiteral(":stat"), true)
        .bind(QStringLiteral(":was"), false)
        .exec();
}

void ReportsListStore::markAllProcessed()
{
    Query(db_,
          QStringLiteral("UPDATE \"ediFiles\" SET \"Processed\" = :stat WHERE \"Processed\" = :was OR \"Processed\" IS NULL"))
        .bind(QStringLiteral(":stat"), true)
        .bind(QStringLiteral(":was"), false)
        .exec();
}

QList<ReportsListStore::Row> ReportsListStore::unprinted()
{
    return rows(QStringLiteral("SELECT * FROM \"ediFiles\" WHERE (\"Printed\" = :no OR \"Printed\" IS NULL) "
                               "AND \"Type\" = 10 AND \"EXT\" <> :xml ORDER BY \"Date\", \"FileName\""),
                {{QStringLiteral(":no"), false}, {QStringLiteral(":xml"), QStringLiteral("XML")}});
}

QList<ReportsListStore::Row> ReportsListStore::unprocessed()
{
    return rows(QStringLiteral("SELECT * FROM \"ediFiles\" WHERE (\"Processed\" = :no OR \"Processed\" IS NULL) "
                               "AND ((\"Type\" = 10 AND \"EXT\" = :rsp) OR \"EXT\" IN (:ack, :ibr, :ebr, :dpr)) "
                               "ORDER BY \"FileName\""),
                {{QStringLiteral(":no"), false},
                 {QStringLiteral(":rsp"), QStringLiteral("RSP")},
                 {QStringLiteral(":ack"), QStringLiteral("997")},
                 {QStringLiteral(":ibr"), QStringLiteral("IBR")},
                 {QStringLiteral(":ebr"), QStringLiteral("EBR")},
                 {QStringLiteral(":dpr"), QStringLiteral("DPR")}});
}

QList<ReportsListStore::Row> ReportsListStore::rowsOf(int type, const QString &ext)
{
    return rows(QStringLiteral("SELECT * FROM \"ediFiles\" WHERE \"Type\" = :typ AND \"EXT\" = :ext "
                               "ORDER BY \"Date\", \"FileName\""),
                {{QStringLiteral(":typ"), type}, {QStringLiteral(":ext"), ext}});
}

QList<ReportsListStore::Row> ReportsListStore::trackerFeed(const QString &clearinghouseCode)
{
    QList<Row> out = rowsOf(5, QStringLiteral("837"));
    out += rowsOf(8, QStringLiteral("997"));
    out += rowsOf(10, QStringLiteral("997"));
    if (clearinghouseCode == QLatin1String("AVAILITY")) {
        for (const char *ext : {"IBR", "EBR", "DPR"})
            out += rowsOf(10, QLatin1String(ext));
    }
    if (clearinghouseCode == QLatin1String("CAREVU"))
        out += rowsOf(10, QStringLiteral("RSP"));
    out += rowsOf(5, QStringLiteral("835"));
    return out;
}

void ReportsListStore::remove(const QString &fileName)
{
    EdiFilesStore(db_).remove(fileName);
}
