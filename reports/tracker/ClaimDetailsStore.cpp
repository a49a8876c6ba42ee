/*
 * Looks up the patient that heads a claim trace, with the claim's first date of service, in one
 * query over the practice database's transactions and patients. The connection is the caller's and
 * has to outlive the store.
 */
#include "reports/tracker/ClaimDetailsStore.h"

#include "platform/db/Query.h"

ClaimPatient ClaimDetailsStore::patientOf(const QString &chart, int claim)
{
    // The first date of service is the earliest of all the claim's lines, whatever order they come in.
    platform::db::Query q(db_, QStringLiteral(
        "SELECT MIN(t.\"Date From\") AS \"FDOS\", p.\"First Name\", p.\"Last Name\", p.\"Date of Birth\" "
        "FROM \"MWTRN\" t JOIN \"MWPAT\" p ON p.\"Chart Number\" = t.\"Chart Number\" "
        "WHERE t.\"Claim Number\" = :clm AND t.\"Chart Number\" = :chart "
        "AND t.\"Transaction Type\" >= :first AND t.\"Transaction Type\" < :last "
        "GROUP BY p.\"First Name\", p.\"Last Name\", p.\"Date of Birth\""));
    q.bind(QStringLiteral(":clm"), claim)
        .bind(QStringLiteral(":chart"), chart)
        .bind(QStringLiteral(":first"), QStringLiteral("A"))
        .bind(QStringLiteral(":last"), QStringLiteral("I"))
        .exec();
    ClaimPatient patient;
    // Grouping gives no row at all when no charge matches, where MIN alone would give one row of
    // nulls; the patient then stays empty.
    if (q.next()) {
        patient.firstName = q.text(QStringLiteral("First Name"));
        patient.lastName = q.text(QStringLiteral("Last Name"));
        patient.dateOfBirth = q.date(QStringLiteral("Date of Birth"));
        patient.firstDateOfService = q.date(QStringLiteral("FDOS"));
    }
    return patient;
}
