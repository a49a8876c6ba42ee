/*
 * Holds the posting options of each insurance carrier, one row per carrier code. The table is
 * built by a schema step, so createMissing has to run on the connection before has or addDefault
 * query it. addDefault does its lookup and its insert in one transaction and leaves an existing
 * row as it is.
 */
#include "remittance/viewer/InsuranceCodesTable.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

using platform::db::Connection;
using platform::db::Query;

namespace {

const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema table{
        QStringLiteral("InsuranceCodes"),
        {
            [](Connection &db) {
                // A table that is there already is kept with whatever columns it has; this step
                // only builds one from nothing.
                if (db.tableExists(QStringLiteral("InsuranceCodes")))
                    return;
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "InsuranceCodes" ("InsuranceCode" VARCHAR(10), "PaymentTakebackCode" VARCHAR(10), )"
                    R"("Apply1CentCharges" BOOLEAN, "UseAlternativeLookup" BOOLEAN, "WhenAdjustmentCausesCredit" VARCHAR(20), )"
                    R"("ModifyCrossOverStatus" BOOLEAN, "ApplyReversals" BOOLEAN))"));
                // The index is not unique, so it refuses no second row for a carrier; the lookup
                // in addDefault is what keeps this class from adding one.
                db.execute(QStringLiteral(
                    R"(CREATE INDEX "InsuranceCodes:PRIMARY" ON "InsuranceCodes" ("InsuranceCode"))"));
            },
        },
    };
    return table;
}

}  // namespace

void InsuranceCodesTable::createMissing()
{
    platform::db::upgrade(db_, schema());
}

bool InsuranceCodesTable::has(const QString &insuranceCode)
{
    Query q(db_, QStringLiteral(R"(SELECT "InsuranceCode" FROM "InsuranceCodes" WHERE "InsuranceCode" = :ins)"));
    q.bind(QStringLiteral(":ins"), insuranceCode).exec();
    return q.next();
}

void InsuranceCodesTable::addDefault(const QString &insuranceCode)
{
    platform::db::Transaction unit(db_);
    // Leaving without a commit loses nothing, as only a read has run.
    if (has(insuranceCode))
        return;
    Query(db_, QStringLiteral(
              R"(INSERT INTO "InsuranceCodes" ("InsuranceCode", "PaymentTakebackCode", "Apply1CentCharges", )"
              R"("UseAlternativeLookup", "WhenAdjustmentCausesCredit", "ModifyCrossOverStatus", "ApplyReversals") )"
              R"(VALUES (:ins, '', FALSE, FALSE, :credit, FALSE, FALSE))"))
        .bind(QStringLiteral(":ins"), insuranceCode)
        .bind(QStringLiteral(":credit"), QString::fromLatin1(DoNotApply))
        .exec();
    unit.commit();
}
