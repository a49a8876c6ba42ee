/*
 * Reads and updates a claim's status and comment through SQL that comes in two forms, with and
 * without the chart condition. claimQuery picks the form and binds the key; the setters then bind
 * the new value and run it. No transaction is opened here, so a caller that needs several changes
 * to hold together opens its own on the same connection.
 */
#include "reports/rejections/ClaimCommentStore.h"

#include "platform/db/Query.h"

using platform::db::Query;

namespace {

// The claim, with the chart condition when a chart is given.
Query claimQuery(platform::db::Connection &db, const QString &withChart, const QString &withoutChart, int claim,
                 const QString &chart)
{
    Query q(db, chart.isEmpty() ? withoutChart : withChart);
    q.bind(QStringLiteral(":clm"), claim);
    // Bound only when the chosen SQL has a :chart placeholder; the same test picks the text above.
    if (!chart.isEmpty())
        q.bind(QStringLiteral(":chart"), chart);
    return q;
}

}  // namespace

std::optional<ClaimCommentStore::Claim> ClaimCommentStore::find(int claim, const QString &chart)
{
    Query q = claimQuery(db_,
                         QStringLiteral("SELECT \"Claim Status 1\", \"Comment\" FROM \"MWCLA\" "
                                        "WHERE \"Claim Number\" = :clm AND \"Chart Number\" = :chart"),
                         QStringLiteral("SELECT \"Claim Status 1\", \"Comment\" FROM \"MWCLA\" WHERE \"Claim Number\" = :clm"),
                         claim, chart);
    q.exec();
    // Only the first row is read. Without a chart, a number held by several rows gives one of
    // them, while the setters change each of those rows.
    if (!q.next())
        return std::nullopt;
    return Claim{q.text(QStringLiteral("Claim Status 1")), q.value(QStringLiteral("Comment")).toString()};
}

void ClaimCommentStore::setStatus(int claim, const QString &chart, const QString &status)
{
    claimQuery(db_,
               QStringLiteral("UPDATE \"MWCLA\" SET \"Claim Status 1\" = :stat "
                              "WHERE \"Claim Number\" = :clm AND \"Chart Number\" = :chart"),
               QStringLiteral("UPDATE \"MWCLA\" SET \"Claim Status 1\" = :stat WHERE \"Claim Number\" = :clm"), claim,
               chart)
        .bind(QStringLiteral(":stat"), status)
        .exec();
}

void ClaimCommentStore::setComment(int claim, const QString &chart, const QString &comment)
{
    claimQuery(db_,
               QStringLiteral("UPDATE \"MWCLA\" SET \"Comment\" = :comm "
                              "WHERE \"Claim Number\" = :clm AND \"Chart Number\" = :chart"),
               QStringLiteral("UPDATE \"MWCLA\" SET \"Comment\" = :comm WHERE \"Claim Number\" = :clm"), claim, chart)
        .bind(QStringLiteral(":comm"), comment)
        .exec();
}
