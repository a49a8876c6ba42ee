/*
 * Reads and empties a legacy table found in a practice data folder. Call open first: it leaves the
 * connection open only when the table is there, and the other methods work on that connection.
 * Rows are returned as a complete list, so a caller can delete them one by one while going through
 * it.
 */
#include "reports/maintenance/LegacyReportsStore.h"

#include "platform/Paths.h"
#include "platform/db/Query.h"

#include <QFileInfo>

using platform::db::Query;

namespace {
constexpr const char *kTable = "CVEMCFILES";
}

bool LegacyReportsStore::open(platform::db::Connection &db, const QString &dataFolder)
{
    const QString file = platform::paths::withTrailingSlash(dataFolder)
                         + QLatin1String(platform::db::Connection::FolderDatabaseName);
    // Checked before openFile, so a folder without a database file is left as it is.
    if (!QFileInfo(file).isFile())
        return false;
    db.openFile(file);
    if (db.tableExists(QLatin1String(kTable)))
        return true;
    // The database may exist without this table; closing it hands the connection back unopened
    // along with the false result.
    db.close();
    return false;
}

std::vector<LegacyReportsStore::Row> LegacyReportsStore::rows(const QString &submitterId)
{
    Query q(db_, QStringLiteral("SELECT \"Date\", \"Printed\", \"Processed\", \"FileName\", \"Type\", \"Content\", "
                                "\"SubmitterID\" FROM \"CVEMCFILES\" WHERE \"SubmitterID\" = :sid"));
    q.bind(QStringLiteral(":sid"), submitterId).exec();
    std::vector<Row> out;
    while (q.next()) {
        Row row;
        row.date = q.date(QStringLiteral("Date"));
        row.printed = q.flag(QStringLiteral("Printed"));
        row.processed = q.flag(QStringLiteral("Processed"));
        row.fileName = q.text(QStringLiteral("FileName"));
        row.type = q.text(QStringLiteral("Type"));
        row.content = q.value(QStringLiteral("Content")).toByteArray();
        row.submitterId = q.text(QStringLiteral("SubmitterID"));
        out.push_back(std::move(row));
    }
    return out;
}

// Both sides are upper-cased, so the name may be passed as the table spells it. The submitter
// condition keeps another submitter's report of the same name.
void LegacyReportsStore::deleteRow(const QString &fileName, const QString &submitterId)
{
    Query(db_, QStringLiteral("DELETE FROM \"CVEMCFILES\" WHERE UPPER(\"FileName\") = :fil AND \"SubmitterID\" = :subm"))
        .bind(QStringLiteral(":fil"), fileName.toUpper())
        .bind(QStringLiteral(":subm"), submitterId)
        .exec();
}
