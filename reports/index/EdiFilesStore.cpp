/*
 * Keeps the index of report files in one database table and turns its rows into Row values and
 * back. On a new database ensureTable has to run first, since find, replace and remove query that
 * table. A changed row is written whole: replace deletes the old one and inserts the new. find
 * takes the name as given while replace and remove compare it in upper case, so callers pass
 * upper-case names.
 */
#include "reports/index/EdiFilesStore.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

using platform::db::Connection;
using platform::db::Query;

namespace {

// Step n brings the layout from version n to n + 1.
const platform::db::TableSchema &schema()
{
    // One step so far, taking an empty database to version 1. A later layout change belongs in a
    // new step after it, because a database already at version 1 does not run this one again.
    static const platform::db::TableSchema table{
        QStringLiteral("ediFiles"),
        {
            [](Connection &db) {
                db.execute(QStringLiteral(
                    "CREATE TABLE \"ediFiles\" ("
                    "\"FileName\" VARCHAR(200) NOT NULL, "
                    "\"EXT\" VARCHAR(10), "
                    "\"Type\" INTEGER, "
                    "\"Date\" DATE, "
                    "\"Printed\" BOOLEAN, "
                    "\"Processed\" BOOLEAN, "
                    "\"PAYERNAME\" VARCHAR(64), "
                    "\"CHECK\" VARCHAR(32), "
                    "\"AMOUNT\" VARCHAR(15), "
                    "\"APPLIED\" BOOLEAN)"));
                // Unique, so a name has one row at most: find can stop at the first row, and
                // replace has to delete before it inserts.
                db.execute(QStringLiteral("CREATE UNIQUE INDEX \"ediFiles_FILENAME\" ON \"ediFiles\" (\"FileName\")"));
                db.execute(QStringLiteral("CREATE INDEX \"ediFiles_PAYER\" ON \"ediFiles\" (\"PAYERNAME\")"));
                db.execute(QStringLiteral(
                    "CREATE INDEX \"ediFiles_TYPE\" ON \"ediFiles\" (\"Type\", \"Date\", \"FileName\")"));
                db.execute(QStringLiteral(
                    "CREATE INDEX \"ediFiles_DATE\" ON \"ediFiles\" (\"Date\", \"Type\", \"FileName\")"));
            },
        },
    };
    return table;
}

}  // namespace

void EdiFilesStore::ensureTable()
{
    platform::db::upgrade(db_, schema());
}

std::optional<EdiFilesStore::Row> EdiFilesStore::find(const QString &fileName)
{
    Query q(db_, QStringLiteral("SELECT * FROM \"ediFiles\" WHERE \"FileName\" = :fil"));
    q.bind(QStringLiteral(":fil"), fileName).exec();
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

EdiFilesStore::Row EdiFilesStore::rowOf(const Query &q)
{
    // Columns are fetched by name, so their order in the SELECT does not matter.
    Row row;
    row.fileName = q.text(QStringLiteral("FileName"));
    row.ext = q.text(QStringLiteral("EXT"));
    row.type = q.integer(QStringLiteral("Type"));
    row.date = q.date(QStringLiteral("Date"));
    row.printed = q.flag(QStringLiteral("Printed"));
    row.processed = q.flag(QStringLiteral("Processed"));
    row.payerName = q.text(QStringLiteral("PAYERNAME"));
    row.check = q.text(QStringLiteral("CHECK"));
    row.amount = q.text(QStringLiteral("AMOUNT"));
    row.applied = q.flag(QStringLiteral("APPLIED"));
    return row;
}

void EdiFilesStore::replace(const Row &row)
{
    // Upper-casing the stored name as well clears a row written in another case: filing A.835 also
    // removes a row a.835. The insert below stores the name as it is given.
    Query(db_, QStringLiteral("DELETE FROM \"ediFiles\" WHERE UPPER(\"FileName\") = :fil"))
        .bind(QStringLiteral(":fil"), row.fileName.toUpper())
        .exec();
    Query(db_, QStringLiteral("INSERT INTO \"ediFiles\" (\"FileName\", \"EXT\", \"Type\", \"Date\", \"Printed\", "
                              "\"Processed\", \"APPLIED\", \"PAYERNAME\", \"CHECK\", \"AMOUNT\") "
                              "VALUES (:fname, :exte, :typ, :dat, :prnted, :proc, :app, :paynam, :chk, :amt)"))
        .bind(QStringLiteral(":fname"), row.fileName)
        .bind(QStringLiteral(":exte"), row.ext)
        .bind(QStringLiteral(":typ"), row.type)
        .bind(QStringLiteral(":dat"), row.date)
        .bind(QStringLiteral(":prnted"), row.printed)
        .bind(QStringLiteral(":proc"), row.processed)
        .bind(QStringLiteral(":app"), row.applied)
        .bind(QStringLiteral(":paynam"), row.payerName)
        .bind(QStringLiteral(":chk"), row.check)
        .bind(QStringLiteral(":amt"), row.amount)
        .exec();
}

int EdiFilesStore::remove(const QString &fileName)
{
    Query q(db_, QStringLiteral("DELETE FROM \"ediFiles\" WHERE UPPER(\"FileName\") = :fil"));
    q.bind(QStringLiteral(":fil"), fileName.toUpper()).exec();
    // Zero when no row had the name, which is no error.
    return q.rowsAffected();
}
