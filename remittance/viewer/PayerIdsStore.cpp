/*
 * Finds and remembers the practice's carrier code for a payer, known by four identifiers of its
 * remittances. PayerCondition names four placeholders and bindPayer fills exactly those, so
 * lookup, update and insert agree on what makes the same payer; a change to one needs the other.
 * createMissing has to run before the queries.
 */
#include "remittance/viewer/PayerIdsStore.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"
#include "remittance/viewer/EobsStore.h"

using platform::db::Connection;
using platform::db::Query;

namespace {

const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema table{
        QStringLiteral("PAYERIDS"),
        {
            [](Connection &db) {
                if (db.tableExists(QStringLiteral("PAYERIDS")))
                    return;
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "PAYERIDS" ("InsuranceCode" VARCHAR(10), "PayerID" VARCHAR(80), )"
                    R"("PayerSecondID" VARCHAR(80), "BPR10" VARCHAR(10), "BPR11" VARCHAR(9), "TRN03" VARCHAR(10), )"
                    R"("TRN04" VARCHAR(30)))"));
                db.execute(QStringLiteral(R"(CREATE INDEX "PAYERIDS:PRIMARY" ON "PAYERIDS" ("InsuranceCode"))"));
                // Covers the four columns PayerCondition compares.
                db.execute(QStringLiteral(
                    R"(CREATE INDEX "PAYERIDS:IDS" ON "PAYERIDS" ("PayerID", "PayerSecondID", "BPR10", "TRN03"))"));
            },
        },
    };
    return table;
}

// In SQL a comparison with NULL is never true, so an absent identifier is written and looked up as
// empty text; a payer without a second ID could not be found again otherwise.
QString stored(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

Query &bindPayer(Query &q, const EobRow &eob)
{
    return q.bind(QStringLiteral(":pid"), stored(eob.payerId))
        .bind(QStringLiteral(":psid"), stored(eob.payerSecondId))
        .bind(QStringLiteral(":b10"), stored(eob.bpr10))
        .bind(QStringLiteral(":t03"), stored(eob.trn03));
}

const QString PayerCondition = QStringLiteral(
    R"("PayerID" = :pid AND "PayerSecondID" = :psid AND "BPR10" = :b10 AND "TRN03" = :t03)");

}  // namespace

void PayerIdsStore::createMissing()
{
    platform::db::upgrade(db_, schema());
}

std::optional<QString> PayerIdsStore::carrierFor(const EobRow &eob)
{
    Query q(db_, QStringLiteral(R"(SELECT "InsuranceCode" FROM "PAYERIDS" WHERE )") + PayerCondition);
    bindPayer(q, eob).exec();
    // No row gives nullopt, while a row with an empty code gives an empty string; findInsurance
    // treats both as no code.
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("InsuranceCode"));
}

void PayerIdsStore::remember(const EobRow &eob, const QString &code)
{
    platform::db::Transaction unit(db_);
    Query update(db_, QStringLiteral(R"(UPDATE "PAYERIDS" SET "InsuranceCode" = :ins WHERE )") + PayerCondition);
    update.bind(QStringLiteral(":ins"), code);
    bindPayer(update, eob).exec();
    // No row changed means the payer is new. BPR11 and TRN04 are no part of the key and stay NULL
    // in the added row.
    if (update.rowsAffected() == 0) {
        Query insert(db_, QStringLiteral(
                              R"(INSERT INTO "PAYERIDS" ("InsuranceCode", "PayerID", "PayerSecondID", "BPR10", "TRN03") )"
                              R"(VALUES (:ins, :pid, :psid, :b10, :t03))"));
        insert.bind(QStringLiteral(":ins"), code);
        bindPayer(insert, eob).exec();
    }
    unit.commit();
}
