#include "claims/loops/ProfessionalClaimStore.h"

#include "platform/db/Query.h"

namespace {

QString responsibleColumn(bool secondary)
{
    return secondary ? QStringLiteral("\"Insurance 2 Responsible\"") : QStringLiteral("\"Insurance 1 Responsible\"");
}

}  // namespace

Row ProfessionalClaimStore::claimTotal(int claim, bool secondary)
{
    platform::db::Query q(db_, QStringLiteral("SELECT SUM(\"Amount\") AS \"totalamt\", SUM(\"Allowed Amount\") AS \"totalAllowed\" "
                                              "FROM \"MWTRN\" WHERE \"Claim Number\" = :cla AND \"Transaction Type\" <= 'H' "
                                              "AND %1 = TRUE")
                                   .arg(responsibleColumn(secondary)));
    q.bind(QStringLiteral(":cla"), claim);
    q.exec();
    q.next();
    return Row(q.record());
}

std::vector<Row> ProfessionalClaimStore::serviceLines(int claim, bool secondary)
{
    platform::db::Query q(db_, QStringLiteral("SELECT t.*, p.\"Code 1\", p.\"Code 2\", p.\"Code 3\" "
                                              "FROM \"MWTRN\" t LEFT OUTER JOIN \"MWPRO\" p ON p.\"Code 1\" = t.\"Procedure Code\" "
                                              "WHERE t.\"Claim Number\" = :claim AND t.\"Transaction Type\" <= 'H' "
                                              "AND t.%1 = TRUE ORDER BY t.\"Entry Number\"")
                                   .arg(responsibleColumn(secondary)));
    q.bind(QStringLiteral(":claim"), claim);
    q.exec();
    return Row::all(q);
}

std::vector<Row> ProfessionalClaimStore::chargeNotes(int entry, const QString &type)
{
    platform::db::Query q(db_, QStringLiteral("SELECT * FROM \"MWTNT\" WHERE \"Entry Number\" = :ent AND \"Note Type\" = :typ"));
    q.bind(QStringLiteral(":ent"), entry);
    q.bind(QStringLiteral(":typ"), type);
    q.exec();
    return Row::all(q);
}
