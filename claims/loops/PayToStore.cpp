#include "claims/loops/PayToStore.h"

#include "platform/db/Query.h"

std::optional<Row> PayToStore::firstRow()
{
    platform::db::Query query(db_, QStringLiteral(R"(SELECT * FROM "MWBSP")"));
    query.exec();
    if (!query.next())
        return std::nullopt;
    return Row::current(query);
}
