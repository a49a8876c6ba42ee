#include "remittance/era/EraWorkCarrier.h"

#include "platform/db/Query.h"

using platform::db::Query;

namespace eraworkcarrier {

namespace {

constexpr const char *CarrierTables[] = {"ERA1000", "CAS2100", "CAS2110", "LQ", "ADJCODES", "REMCODES"};

QString quoted(const char *table) { return platform::db::quoteIdentifier(QString::fromLatin1(table)); }

}  // namespace

bool carriesOther(platform::db::Connection &work, const QString &code)
{
    for (const char *table : CarrierTables) {
        Query q(work, QStringLiteral(R"(SELECT COUNT(*) AS "Rows" FROM %1 WHERE "InsuranceCode" <> :ins OR "InsuranceCode" IS NULL)")
                          .arg(quoted(table)));
        q.bind(QStringLiteral(":ins"), code).exec();
        if (q.next() && q.integer(QStringLiteral("Rows")) > 0)
            return true;
    }
    return false;
}

void stamp(platform::db::Connection &work, const QString &code)
{
    for (const char *table : CarrierTables) {
        Query(work, QStringLiteral(R"(UPDATE %1 SET "InsuranceCode" = :ins WHERE "InsuranceCode" IS NULL OR "InsuranceCode" <> :ins)")
                        .arg(quoted(table)))
            .bind(QStringLiteral(":ins"), code)
            .exec();
    }
}

}  // namespace eraworkcarrier
