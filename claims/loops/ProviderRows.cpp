#include "claims/loops/ProviderRows.h"

namespace providerloops {

Row referringProvider(ClaimLookups &lookups, const QString &code)
{
    platform::db::Query query = lookups.qryRefProv(code);
    // Without a row the record still names every column, with null values.
    query.next();
    return Row::current(query);
}

std::optional<Row> facility(ClaimLookups &lookups, const QString &code)
{
    platform::db::Query query = lookups.qryFacility(code);
    if (!query.next())
        return std::nullopt;
    return Row::current(query);
}

void recordNpi(VerifyTables &verify, VerifyTables::NpiColumn column, const QString &npi, const Row &claim)
{
    verify.updtCVVerifyNPI(column, npi, claim.integer(QStringLiteral("Claim Number")));
}

}  // namespace providerloops
