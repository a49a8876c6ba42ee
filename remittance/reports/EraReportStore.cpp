/*
 * Runs SELECT statements on the work connection and returns their rows as complete lists. Fixed
 * reads share one helper, while the claims read assembles its WHERE clause from the filter and
 * binds the values. Nothing is cached, so each call queries again. One status text serves both the
 * SQL and the row tests, which lets a caller apply the same distinction to rows already fetched.
 */
#include "remittance/reports/EraReportStore.h"

#include "platform/db/Query.h"

using platform::db::Query;
using report::Row;

namespace {

const QString CanBePosted = QStringLiteral("Can be posted");

}  // namespace

QList<Row> EraReportStore::all(const QString &sql)
{
    Query q(work_, sql);
    q.exec();
    return Row::readAll(q);
}

Row EraReportStore::header()
{
    // Should the table hold several rows, the one with the lowest RowNumber is the header and the
    // others are ignored.
    const QList<Row> rows = all(QStringLiteral(R"(SELECT * FROM "ERA1000" ORDER BY "RowNumber")"));
    return rows.isEmpty() ? Row() : rows.front();
}

QList<Row> EraReportStore::claims(const EraClaimFilter &filter)
{
    // The conditions are joined with AND, so an empty filter yields no WHERE at all. For denied()
    // the statement ends in WHERE "ClaimStatus" = :status ORDER BY "ID2100".
    QStringList conditions;
    if (filter.claimStatus)
        conditions << QStringLiteral(R"("ClaimStatus" = :status)");
    if (filter.patientControl)
        conditions << QStringLiteral(R"("PatientControl" = :account)");
    // Not postable: the claim, or one of its lines (a claim that can not be completely posted).
    if (filter.canBePosted)
        conditions << (*filter.canBePosted ? QStringLiteral(R"("Status" = :posted)")
                                           : QStringLiteral(R"(("Status" IS NULL OR "Status" <> :posted OR EXISTS (SELECT 1 FROM "ERA2110" l )"
                                                            R"(WHERE l."ID2100" = "ERA2100"."ID2100" AND l."Status" <> '' AND l."Status" <> :line)))"));
    QString sql = QStringLiteral(R"(SELECT * FROM "ERA2100")");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(R"( ORDER BY "ID2100")");
    Query q(work_, sql);
    if (filter.claimStatus)
        q.bind(QStringLiteral(":status"), *filter.claimStatus);
    if (filter.patientControl)
        q.bind(QStringLiteral(":account"), *filter.patientControl);
    if (filter.canBePosted) {
        q.bind(QStringLiteral(":posted"), CanBePosted);
        // The :line placeholder occurs only in the not-postable condition, so it is bound only for
        // that case.
        if (!*filter.canBePosted)
            q.bind(QStringLiteral(":line"), CanBePosted);
    }
    q.exec();
    return Row::readAll(q);
}

bool EraReportStore::postable(const Row &row)
{
    return row.text(QStringLiteral("Status")) == CanBePosted;
}

bool EraReportStore::refusedLine(const Row &line)
{
    const QString status = line.text(QStringLiteral("Status"));
    return !status.isEmpty() && status != CanBePosted;
}

QList<Row> EraReportStore::lines()
{
    return all(QStringLiteral(R"(SELECT * FROM "ERA2110" ORDER BY "ID2100", "ID2110")"));
}

QList<Row> EraReportStore::lineAdjustments()
{
    return all(QStringLiteral(R"(SELECT * FROM "CAS2110" ORDER BY "ID2100", "ID2110", "RowNumber")"));
}

QList<Row> EraReportStore::lineRemarks()
{
    return all(QStringLiteral(R"(SELECT * FROM "LQ" ORDER BY "ID2100", "ID2110", "RowNumber")"));
}

QList<Row> EraReportStore::providerAdjustments()
{
    return all(QStringLiteral(R"(SELECT * FROM "PLB" ORDER BY "RowNumber")"));
}

QList<Row> EraReportStore::adjustmentCodes()
{
    // The order matters beyond printing: adjustmentCaption takes the carrier from the first row.
    return all(QStringLiteral(R"(SELECT * FROM "ADJCODES" ORDER BY "InsuranceCode", "GroupCode", "ReasonCode")"));
}

QList<Row> EraReportStore::remarkCodes()
{
    return all(QStringLiteral(R"(SELECT * FROM "REMCODES" ORDER BY "InsuranceCode", "Qualifier", "RemarkCode")"));
}
