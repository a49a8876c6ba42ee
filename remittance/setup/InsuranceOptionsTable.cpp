/*
 * Keeps the posting options of each carrier as one row of InsuranceCodes and turns rows into
 * InsuranceOptions and back. createMissing has to run before the other methods, since they query
 * the table directly. ensure builds on find and inserts a default row when there is none;
 * normalised builds on ensure, corrects the credit choice and saves the result. save itself only
 * updates, so a new carrier has to pass through ensure or normalised first.
 */
#include "remittance/setup/InsuranceOptionsTable.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

using platform::db::Connection;
using platform::db::Query;

// Hands over just the four options that CarrierOptions is given here; the alternative lookup and
// crossover settings stay behind, and so does the insurance code.
posting::CarrierOptions InsuranceOptions::forPosting() const
{
    posting::CarrierOptions o;
    o.paymentTakebackCode = paymentTakebackCode;
    o.apply1CentCharges = apply1CentCharges;
    o.applyReversals = applyReversals;
    o.whenAdjustmentCausesCredit = whenAdjustmentCausesCredit;
    return o;
}

namespace {

// The first step takes a table made before its version was kept as it is.
const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema table{
        QStringLiteral("InsuranceCodes"),
        {
            [](Connection &db) {
                // Returning early keeps the rows of an existing table and avoids a CREATE TABLE
                // that would fail on the taken name.
                if (db.tableExists(QStringLiteral("InsuranceCodes")))
                    return;
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "InsuranceCodes" ("InsuranceCode" VARCHAR(10), "PaymentTakebackCode" VARCHAR(10), )"
                    R"("Apply1CentCharges" BOOLEAN, "UseAlternativeLookup" BOOLEAN, "WhenAdjustmentCausesCredit" VARCHAR(20), )"
                    R"("ModifyCrossOverStatus" BOOLEAN, "ApplyReversals" BOOLEAN))"));
                // The index is not unique, so having one row per carrier rests on ensure looking
                // before it inserts.
                db.execute(QStringLiteral(R"(CREATE INDEX "InsuranceCodes:PRIMARY" ON "InsuranceCodes" ("InsuranceCode"))"));
            },
        },
    };
    return table;
}

// The order matters: the VALUES list in ensure is matched to these columns by position. A column
// added here also needs a value there, a line in read and an assignment in save.
const QString Columns = QStringLiteral(R"("InsuranceCode", "PaymentTakebackCode", "Apply1CentCharges", "UseAlternativeLookup", )"
                                       R"("WhenAdjustmentCausesCredit", "ModifyCrossOverStatus", "ApplyReversals")");

InsuranceOptions read(const Query &q)
{
    InsuranceOptions r;
    r.insuranceCode = q.text(QStringLiteral("InsuranceCode"));
    r.paymentTakebackCode = q.text(QStringLiteral("PaymentTakebackCode"));
    r.apply1CentCharges = q.flag(QStringLiteral("Apply1CentCharges"));
    r.useAlternativeLookup = q.flag(QStringLiteral("UseAlternativeLookup"));
    r.whenAdjustmentCausesCredit = q.text(QStringLiteral("WhenAdjustmentCausesCredit"));
    r.modifyCrossOverStatus = q.flag(QStringLiteral("ModifyCrossOverStatus"));
    r.applyReversals = q.flag(QStringLiteral("ApplyReversals"));
    return r;
}

}  // namespace

void InsuranceOptionsTable::createMissing()
{
    platform::db::upgrade(db_, schema());
}

std::vector<InsuranceOptions> InsuranceOptionsTable::all()
{
    Query q(db_, QStringLiteral(R"(SELECT %1 FROM "InsuranceCodes" ORDER BY "InsuranceCode")").arg(Columns));
    q.exec();
    std::vector<InsuranceOptions> out;
    while (q.next())
        out.push_back(read(q));
    return out;
}

std::optional<InsuranceOptions> InsuranceOptionsTable::find(const QString &insuranceCode)
{
    // Only the fixed column list is put into the SQL text; the carrier's code goes in as a bound
    // value.
    Query q(db_, QStringLiteral(R"(SELECT %1 FROM "InsuranceCodes" WHERE "InsuranceCode" = :ins)").arg(Columns));
    q.bind(QStringLiteral(":ins"), insuranceCode).exec();
    if (!q.next())
        return std::nullopt;
    return read(q);
}

InsuranceOptions InsuranceOptionsTable::ensure(const QString &insuranceCode)
{
    // An existing row is returned as it stands, even with an unknown credit choice; correcting
    // that is left to normalised.
    if (auto row = find(insuranceCode))
        return *row;
    InsuranceOptions row;
    row.insuranceCode = insuranceCode;
    // In column order this gives the code, an empty takeback code, two flags off, the credit
    // choice and two more flags off. The one :no value serves all four flags, and the credit text
    // comes from the struct's initialiser, so the stored row agrees with the returned one.
    Query(db_, QStringLiteral(R"(INSERT INTO "InsuranceCodes" (%1) VALUES (:ins, '', :no, :no, :credit, :no, :no))").arg(Columns))
        .bind(QStringLiteral(":ins"), insuranceCode)
        .bind(QStringLiteral(":no"), false)
        .bind(QStringLiteral(":credit"), row.whenAdjustmentCausesCredit)
        .exec();
    return row;
}

InsuranceOptions InsuranceOptionsTable::normalised(const QString &insuranceCode)
{
    InsuranceOptions row = ensure(insuranceCode);
    bool known = false;
    // The comparison is exact, including case: "Over Apply" is kept, while "over apply" or an
    // empty text becomes CreditChoices[0], which is "Do Not Apply". That entry therefore has to
    // stay first in the array.
    for (const char *choice : CreditChoices)
        known = known || row.whenAdjustmentCausesCredit == QLatin1String(choice);
    if (!known)
        row.whenAdjustmentCausesCredit = QString::fromLatin1(CreditChoices[0]);
    // Saving writes every flag, so a null one is stored false.
    save(row);
    return row;
}

// The insurance code only selects the row and cannot be changed here. When no row has that code,
// the UPDATE matches nothing and nothing is stored.
void InsuranceOptionsTable::save(const InsuranceOptions &row)
{
    Query(db_, QStringLiteral(R"(UPDATE "InsuranceCodes" SET "PaymentTakebackCode" = :take, "Apply1CentCharges" = :cent, )"
                              R"("UseAlternativeLookup" = :alt, "WhenAdjustmentCausesCredit" = :credit, )"
                              R"("ModifyCrossOverStatus" = :cross, "ApplyReversals" = :rev WHERE "InsuranceCode" = :ins)"))
        .bind(QStringLiteral(":take"), row.paymentTakebackCode)
        .bind(QStringLiteral(":cent"), row.apply1CentCharges)
        .bind(QStringLiteral(":alt"), row.useAlternativeLookup)
        .bind(QStringLiteral(":credit"), row.whenAdjustmentCausesCredit)
        .bind(QStringLiteral(":cross"), row.modifyCrossOverStatus)
        .bind(QStringLiteral(":rev"), row.applyReversals)
        .bind(QStringLiteral(":ins"), row.insuranceCode)
        .exec();
}
