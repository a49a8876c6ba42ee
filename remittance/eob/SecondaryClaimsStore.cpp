/*
 * Reads the claims ready for electronic secondary billing from "MWCLA" and returns each as a
 * number, a chart and a list of text cells. The list from columns() drives both the SELECT and the
 * cells, so cell i belongs to column i. The status update writes a column the query filters on: a
 * claim set to anything but '1' is gone from the next read.
 */
#include "remittance/eob/SecondaryClaimsStore.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

using platform::db::Query;

const QStringList &SecondaryClaimsStore::columns()
{
    static const QStringList all{QStringLiteral("Chart Number"),           QStringLiteral("Insurance Carrier 2"),
                                 QStringLiteral("EMC Receiver 2"),         QStringLiteral("Secondary Billing Date"),
                                 QStringLiteral("Initial Billing Date 2"), QStringLiteral("Secondary Submission Cnt"),
                                 QStringLiteral("Date Created")};
    return all;
}

std::vector<SecondaryClaimsStore::Claim> SecondaryClaimsStore::claims(Order order)
{
    // "Claim Number" is not in columns(), yet Claim::claim and the default sort need it, so it is
    // selected separately.
    QStringList selected{platform::db::quoteIdentifier(QStringLiteral("Claim Number"))};
    for (const QString &c : columns())
        selected << platform::db::quoteIdentifier(c);
    const QString sortColumn = order == Order::ChartNumber ? QStringLiteral("Chart Number") : QStringLiteral("Claim Number");
    Query q(db_, QStringLiteral(R"(SELECT %1 FROM "MWCLA" WHERE "Claim Status 1" = '6' AND "Claim Status 2" = '1' )"
                                R"(AND "Secondary Billing Method" = 'E' AND "EMC Receiver 2" IS NOT NULL ORDER BY %2)")
                     .arg(selected.join(QStringLiteral(", ")), platform::db::quoteIdentifier(sortColumn)));
    q.exec();
    std::vector<Claim> rows;
    while (q.next()) {
        Claim c;
        c.claim = q.integer(QStringLiteral("Claim Number"));
        c.chart = q.text(QStringLiteral("Chart Number"));
        for (const QString &column : columns()) {
            // Null is tested first, so a missing date gives an empty cell and skips the
            // conversion. Dates are recognised by column name anywhere in the text, which also
            // catches "Initial Billing Date 2".
            const QVariant v = q.value(column);
            if (v.isNull())
                c.cells << QString();
            else if (column.contains(QLatin1String("Date")))
                c.cells << platform::db::values::date(v).toString(QStringLiteral("M/d/yyyy"));
            else
                c.cells << q.text(column);
        }
        rows.push_back(std::move(c));
    }
    return rows;
}

void SecondaryClaimsStore::setSecondaryStatus(int claim, const QString &status)
{
    Query(db_, QStringLiteral(R"(UPDATE "MWCLA" SET "Claim Status 2" = :status WHERE "Claim Number" = :claim)"))
        .bind(QStringLiteral(":status"), status)
        .bind(QStringLiteral(":claim"), claim)
        .exec();
}
