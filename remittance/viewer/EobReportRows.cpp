/*
 * Gathers everything an EOB report shows over one open connection. The claims come first, with the
 * filter applied in SQL. Adjustment and remark rows are then collected in hashes by line key, so
 * that the loop over the lines can attach their texts and add up the allowed amounts, and the loop
 * over the claims can use those sums. Lines are read whatever the filter is, so `lines` may hold
 * claims that `claims` leaves out.
 */
#include "remittance/viewer/EobReportRows.h"

#include "platform/db/Query.h"

using platform::Money;
using platform::db::Query;
using report::Row;

namespace {

QList<Row> all(platform::db::Connection &work, const QString &sql)
{
    Query q(work, sql);
    q.exec();
    return Row::readAll(q);
}

// Line keys: ID2100 and ID2110 in one number.
qint64 lineKey(const Row &r) { return qint64(r.integer(QStringLiteral("ID2100"))) << 32 | r.integer(QStringLiteral("ID2110")); }

}  // namespace

EobReportRows EobReportRows::read(platform::db::Connection &work, RemittanceList::ClaimFilter filter)
{
    EobReportRows out;
    const QList<Row> headers = all(work, QStringLiteral(R"(SELECT * FROM "ERA1000")"));
    if (!headers.isEmpty())
        out.header = headers.front();

    QString claimSql = QStringLiteral(R"(SELECT * FROM "ERA2100")");
    if (filter != RemittanceList::ClaimFilter::All)
        claimSql += QStringLiteral(R"( WHERE "ClaimStatus" = :status)");
    claimSql += QStringLiteral(R"( ORDER BY "ID2100")");
    Query claims(work, claimSql);
    // The placeholder is in the SQL only when a filter is set, so it is bound under the same
    // condition. Denied selects status 4; a filter that is neither All nor Denied selects 22.
    if (filter != RemittanceList::ClaimFilter::All)
        claims.bind(QStringLiteral(":status"), filter == RemittanceList::ClaimFilter::Denied ? QStringLiteral("4") : QStringLiteral("22"));
    claims.exec();
    out.claims = Row::readAll(claims);

    QHash<qint64, QStringList> adjustments, remarks;
    for (const Row &a : all(work, QStringLiteral(R"(SELECT * FROM "CAS2110" ORDER BY "ID2100", "ID2110")")))
        adjustments[lineKey(a)] << QStringLiteral("%1-%2 %3").arg(a.text(QStringLiteral("GroupCode")), a.text(QStringLiteral("ReasonCode")),
                                                                  a.money(QStringLiteral("AdjustmentAmount")).format(2));
    for (const Row &l : all(work, QStringLiteral(R"(SELECT * FROM "LQ" ORDER BY "ID2100", "ID2110")")))
        remarks[lineKey(l)] << l.text(QStringLiteral("RemarkCode"));
    QHash<int, Money> allowed;
    // Taken by value, as the two texts are set on the row before it is stored.
    for (Row l : all(work, QStringLiteral(R"(SELECT * FROM "ERA2110" ORDER BY "ID2100", "ID2110")"))) {
        const qint64 key = lineKey(l);
        l.set(QStringLiteral("AdjustmentText"), adjustments.value(key).join(QLatin1Char('|')));
        l.set(QStringLiteral("RemarkText"), remarks.value(key).join(QLatin1Char('|')));
        const int claim = l.integer(QStringLiteral("ID2100"));
        // A claim starts from a default Money; lines of 40.00 and 25.00 make its total 65.00.
        allowed[claim] += l.money(QStringLiteral("AllowedAmount"));
        out.lines[claim].append(l);
    }
    for (Row &c : out.claims) {
        const QString status = c.text(QStringLiteral("ClaimStatus"));
        // toInt gives 0 for an empty or non-numeric status, which leaves the caption without a
        // prefix.
        const QString prefix = status.toInt() == 4 ? QStringLiteral("DENIED ") : status.toInt() == 22 ? QStringLiteral("REVERSAL ") : QString();
        c.set(QStringLiteral("PatientCaption"),
              prefix + c.text(QStringLiteral("PatientLastName")) + QStringLiteral(", ") + c.text(QStringLiteral("PatientFirstName")));
        c.set(QStringLiteral("AllowedTotal"), allowed.value(c.integer(QStringLiteral("ID2100"))).toVariant());
    }
    out.providerAdjustments = all(work, QStringLiteral(R"(SELECT * FROM "PLB")"));
    out.adjustmentCodes = all(work, QStringLiteral(R"(SELECT * FROM "ADJCODES" ORDER BY "InsuranceCode", "GroupCode", "ReasonCode")"));
    out.remarkCodes = all(work, QStringLiteral(R"(SELECT * FROM "REMCODES" ORDER BY "InsuranceCode", "Qualifier", "RemarkCode")"));
    return out;
}
