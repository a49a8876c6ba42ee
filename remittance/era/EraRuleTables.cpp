#include "remittance/era/EraRuleTables.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

using platform::db::Query;

namespace {

using platform::db::Connection;

// The first steps take tables made before their version was kept as they are.
const platform::db::TableSchema &adjustmentRules()
{
    static const platform::db::TableSchema table{
        QStringLiteral("APADJS"),
        {
            [](Connection &db) {
                if (db.tableExists(QStringLiteral("APADJS")))
                    return;
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "APADJS" ("InsuranceCode" VARCHAR(10), "GroupCode" VARCHAR(2), "ReasonCode" VARCHAR(5), )"
                    R"("AdjustmentCode" VARCHAR(10), "Apply" BOOLEAN, "ApplySecondary" BOOLEAN, "ApplyTertiary" BOOLEAN, )"
                    R"("ApplyZeroPayment" BOOLEAN, "StatementNote" VARCHAR(128)))"));
                db.execute(QStringLiteral(
                    R"(CREATE INDEX "APADJS:PRIMARY" ON "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode"))"));
            },
            // Reversal rules: false on every rule made before them.
            [](Connection &db) {
                if (db.columnExists(QStringLiteral("APADJS"), QStringLiteral("ApplyReversal")))
                    return;
                db.execute(QStringLiteral(R"(ALTER TABLE "APADJS" ADD COLUMN "ApplyReversal" BOOLEAN)"));
                db.execute(QStringLiteral(R"(UPDATE "APADJS" SET "ApplyReversal" = FALSE WHERE "ApplyReversal" IS NULL)"));
            },
        },
    };
    return table;
}

const platform::db::TableSchema &remarkRules()
{
    static const platform::db::TableSchema table{
        QStringLiteral("APREMS"),
        {
            [](Connection &db) {
                if (db.tableExists(QStringLiteral("APREMS")))
                    return;
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "APREMS" ("InsuranceCode" VARCHAR(10), "Qualifier" VARCHAR(2), "RemarkCode" VARCHAR(5), )"
                    R"("ApplyZeroPayment" BOOLEAN, "StatementNote" VARCHAR(128)))"));
                db.execute(QStringLiteral(
                    R"(CREATE INDEX "APREMS:PRIMARY" ON "APREMS" ("InsuranceCode", "Qualifier", "RemarkCode"))"));
            },
        },
    };
    return table;
}

}  // namespace

void EraRuleTables::createMissing()
{
    platform::db::upgradeTogether(own_, {&adjustmentRules(), &remarkRules()});
}

std::optional<EraAdjustmentRule> EraRuleTables::adjustmentRule(const QString &insuranceCode, const QString &groupCode,
                                                               const QString &reasonCode)
{
    Query q(own_, QStringLiteral(
                      R"(SELECT "AdjustmentCode", "Apply", "ApplyZeroPayment", "ApplyReversal" FROM "APADJS" )"
                      R"(WHERE "InsuranceCode" = :ins AND "GroupCode" = :grp AND "ReasonCode" = :rsn)"));
    q.bind(QStringLiteral(":ins"), insuranceCode).bind(QStringLiteral(":grp"), groupCode)
        .bind(QStringLiteral(":rsn"), reasonCode).exec();
    if (!q.next())
        return std::nullopt;
    EraAdjustmentRule rule{insuranceCode, groupCode, reasonCode, q.text(QStringLiteral("AdjustmentCode"))};
    rule.apply = q.flag(QStringLiteral("Apply"));
    rule.applyZeroPayment = q.flag(QStringLiteral("ApplyZeroPayment"));
    rule.applyReversal = q.flag(QStringLiteral("ApplyReversal"));
    return rule;
}

bool EraRuleTables::remarkRuleExists(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode)
{
    Query q(own_, QStringLiteral(
                      R"(SELECT "RemarkCode" FROM "APREMS" )"
                      R"(WHERE "InsuranceCode" = :ins AND "Qualifier" = :qual AND "RemarkCode" = :rem)"));
    q.bind(QStringLiteral(":ins"), insuranceCode).bind(QStringLiteral(":qual"), qualifier)
        .bind(QStringLiteral(":rem"), remarkCode).exec();
    return q.next();
}

void EraRuleTables::add(const EraCodePlan &plan)
{
    for (const EraAdjustmentRule &r : plan.newAdjustmentRules) {
        Query(own_, QStringLiteral(
                  R"(INSERT INTO "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", )"
                  R"("ApplySecondary", "ApplyTertiary", "ApplyZeroPayment", "ApplyReversal") )"
                  R"(VALUES (:ins, :grp, :rsn, :code, :apply, FALSE, FALSE, :zero, FALSE))"))
            .bind(QStringLiteral(":ins"), r.insuranceCode)
            .bind(QStringLiteral(":grp"), r.groupCode)
            .bind(QStringLiteral(":rsn"), r.reasonCode)
            .bind(QStringLiteral(":code"), r.adjustmentCode.isNull() ? QStringLiteral("") : r.adjustmentCode)
            .bind(QStringLiteral(":apply"), r.apply)
            .bind(QStringLiteral(":zero"), r.applyZeroPayment)
            .exec();
    }
    for (const EraRemarkRule &r : plan.newRemarkRules) {
        Query(own_, QStringLiteral(
                  R"(INSERT INTO "APREMS" ("InsuranceCode", "Qualifier", "RemarkCode", "ApplyZeroPayment") )"
                  R"(VALUES (:ins, :qual, :rem, FALSE))"))
            .bind(QStringLiteral(":ins"), r.insuranceCode)
            .bind(QStringLiteral(":qual"), r.qualifier)
            .bind(QStringLiteral(":rem"), r.remarkCode)
            .exec();
    }
}
