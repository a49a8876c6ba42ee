#include "remittance/era/EraRuleTables.h"

#include "platform/db/Query.h"

using platform::db::Query;

void EraRuleTables::createMissing()
{
    if (!own_.tableExists(QStringLiteral("APADJS"))) {
        own_.execute(QStringLiteral(
            R"(CREATE TABLE "APADJS" ("InsuranceCode" VARCHAR(10), "GroupCode" VARCHAR(2), "ReasonCode" VARCHAR(5), )"
            R"("AdjustmentCode" VARCHAR(10), "Apply" BOOLEAN, "ApplySecondary" BOOLEAN, "ApplyTertiary" BOOLEAN, )"
            R"("ApplyZeroPayment" BOOLEAN, "StatementNote" VARCHAR(128), "ApplyReversal" BOOLEAN))"));
        own_.execute(QStringLiteral(
            R"(CREATE INDEX "APADJS:PRIMARY" ON "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode"))"));
    } else if (!own_.columnExists(QStringLiteral("APADJS"), QStringLiteral("ApplyReversal"))) {
        own_.execute(QStringLiteral(R"(ALTER TABLE "APADJS" ADD COLUMN "ApplyReversal" BOOLEAN)"));
        own_.execute(QStringLiteral(R"(UPDATE "APADJS" SET "ApplyReversal" = FALSE WHERE "ApplyReversal" IS NULL)"));
    }
    if (!own_.tableExists(QStringLiteral("APREMS"))) {
        own_.execute(QStringLiteral(
            R"(CREATE TABLE "APREMS" ("InsuranceCode" VARCHAR(10), "Qualifier" VARCHAR(2), "RemarkCode" VARCHAR(5), )"
            R"("ApplyZeroPayment" BOOLEAN, "StatementNote" VARCHAR(128)))"));
        own_.execute(QStringLiteral(
            R"(CREATE INDEX "APREMS:PRIMARY" ON "APREMS" ("InsuranceCode", "Qualifier", "RemarkCode"))"));
    }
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
