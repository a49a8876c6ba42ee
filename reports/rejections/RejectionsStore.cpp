/*
 * Keeps the rows of a report in a scratch table. empty() has to run before the other methods can
 * count on the table, since it alone applies the schema; it also clears what an earlier run left.
 * After that, add fills the table and rows hands it back. Each statement runs on its own, with no
 * transaction opened here.
 */
#include "reports/rejections/RejectionsStore.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

using platform::db::Connection;
using platform::db::Query;

namespace {

const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema table{
        QStringLiteral("Rejectionstmp"),
        {
            [](Connection &db) {
                // The two 15-character columns fit the ids that the CareVu reader cuts to 15
                // characters; Message has no such limit.
                db.execute(QStringLiteral("CREATE TABLE \"Rejectionstmp\" ("
                                          "\"ClaimNumber\" VARCHAR(15), "
                                          "\"Message\" TEXT, "
                                          "\"Rejected\" BOOLEAN, "
                                          "\"SecondId\" VARCHAR(15))"));
                db.execute(QStringLiteral(
                    "CREATE INDEX \"Rejectionstmp_Index1\" ON \"Rejectionstmp\" (\"ClaimNumber\")"));
            },
        },
    };
    return table;
}

}  // namespace

void RejectionsStore::empty()
{
    platform::db::upgrade(db_, schema());
    Query(db_, QStringLiteral("DELETE FROM \"Rejectionstmp\"")).exec();
}

bool RejectionsStore::contains(const QString &claimNumber)
{
    // The stored text is compared, not its value: "0012" and "12" are different claims here.
    Query q(db_, QStringLiteral("SELECT \"ClaimNumber\" FROM \"Rejectionstmp\" WHERE \"ClaimNumber\" = :clm"));
    q.bind(QStringLiteral(":clm"), claimNumber).exec();
    return q.next();
}

void RejectionsStore::add(const Row &row)
{
    // Does not look for the same number first, and the index is not unique, so a caller that wants
    // single numbers asks contains() before adding.
    Query(db_, QStringLiteral("INSERT INTO \"Rejectionstmp\" (\"ClaimNumber\", \"Message\", \"Rejected\", \"SecondId\") "
                              "VALUES (:clm, :msg, :rej, :sec)"))
        .bind(QStringLiteral(":clm"), row.claimNumber)
        .bind(QStringLiteral(":msg"), row.message)
        .bind(QStringLiteral(":rej"), row.rejected)
        .bind(QStringLiteral(":sec"), row.secondId)
        .exec();
}

QList<RejectionsStore::Row> RejectionsStore::rows()
{
    QList<Row> out;
    // The column is text, so the order is too: "10" comes before "9".
    Query q(db_, QStringLiteral("SELECT \"ClaimNumber\", \"Message\", \"Rejected\", \"SecondId\" FROM \"Rejectionstmp\" "
                                "ORDER BY \"ClaimNumber\""));
    q.exec();
    while (q.next()) {
        out.append({q.text(QStringLiteral("ClaimNumber")), q.value(QStringLiteral("Message")).toString(),
                    q.flag(QStringLiteral("Rejected")), q.text(QStringLiteral("SecondId"))});
    }
    return out;
}
