/*
 * Looks up a carrier's stored defaults through the own connection: the rule for an adjustment, the
 * zero-payment flag for a remark and the carrier's posting options. Each lookup first checks that
 * its table exists and then reads at most one row. The first two answer with nothing when the
 * table or row is missing, while the options fall back to a default-constructed set.
 */
#include "remittance/review/EraReviewDefaultsStore.h"

#include "platform/db/Query.h"

using platform::db::Query;

std::optional<EraReviewDefaultsStore::AdjustmentDefault>
EraReviewDefaultsStore::adjustmentDefault(const QString &carrier, const QString &groupCode, const QString &reasonCode)
{
    if (!own_.tableExists(QStringLiteral("APADJS")))
        return std::nullopt;
    Query q(own_, QStringLiteral(R"(SELECT "AdjustmentCode", "StatementNote", "Apply", "ApplyZeroPayment", "ApplyReversal" )"
                                 R"(FROM "APADJS" )"
                                 R"(WHERE "InsuranceCode" = :ins AND "GroupCode" = :grp AND "ReasonCode" = :rsn)"));
    q.bind(QStringLiteral(":ins"), carrier).bind(QStringLiteral(":grp"), groupCode).bind(QStringLiteral(":rsn"), reasonCode).exec();
    // No row is different from a row with its flags off: on nullopt the callers in EraReview write
    // nothing, while a found row is taken over with its values.
    if (!q.next())
        return std::nullopt;
    // The values are matched to the members by position, so their order must follow the struct's;
    // two swapped flags would still compile.
    return AdjustmentDefault{q.text(QStringLiteral("AdjustmentCode")), q.text(QStringLiteral("StatementNote")),
                             q.flag(QStringLiteral("Apply")), q.flag(QStringLiteral("ApplyZeroPayment")),
                             q.flag(QStringLiteral("ApplyReversal"))};
}

std::optional<bool> EraReviewDefaultsStore::remarkZeroPayment(const QString &carrier, const QString &qualifier,
                                                              const QString &remarkCode)
{
    if (!own_.tableExists(QStringLiteral("APREMS")))
        return std::nullopt;
    Query q(own_, QStringLiteral(R"(SELECT "ApplyZeroPayment" FROM "APREMS" )"
                                 R"(WHERE "InsuranceCode" = :ins AND "Qualifier" = :qual AND "RemarkCode" = :rem)"));
    q.bind(QStringLiteral(":ins"), carrier).bind(QStringLiteral(":qual"), qualifier).bind(QStringLiteral(":rem"), remarkCode).exec();
    if (!q.next())
        return std::nullopt;
    return q.flag(QStringLiteral("ApplyZeroPayment"));
}

EraInsuranceOptions EraReviewDefaultsStore::insuranceOptions(const QString &carrier)
{
    EraInsuranceOptions options;
    if (!own_.tableExists(QStringLiteral("InsuranceCodes")))
        return options;
    Query q(own_, QStringLiteral(R"(SELECT "ApplyReversals", "UseAlternativeLookup", "ModifyCrossOverStatus", "Apply1CentCharges", )"
                                 R"("PaymentTakebackCode" )"
                                 R"(FROM "InsuranceCodes" WHERE "InsuranceCode" = :ins)"));
    q.bind(QStringLiteral(":ins"), carrier).exec();
    // Without a row for the carrier the options keep their initial values. A row with
    // ApplyReversals on but a blank PaymentTakebackCode makes the matcher withhold the carrier's
    // reversal claims.
    if (q.next()) {
        options.applyReversals = q.flag(QStringLiteral("ApplyReversals"));
        options.useAlternativeLookup = q.flag(QStringLiteral("UseAlternativeLookup"));
        options.modifyCrossOverStatus = q.flag(QStringLiteral("ModifyCrossOverStatus"));
        options.apply1CentCharges = q.flag(QStringLiteral("Apply1CentCharges"));
        options.paymentTakebackCode = q.text(QStringLiteral("PaymentTakebackCode"));
    }
    return options;
}
