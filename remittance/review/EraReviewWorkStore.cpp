/*
 * Writes the review's results into a remittance's work tables in two separate ways. The rule
 * methods update ADJCODES and REMCODES directly: clearRules empties the rules, after which carrier
 * defaults can be taken in again. save() compares two snapshots of the claim tree and updates just
 * the rows whose verdict fields differ, so an unchanged review writes nothing. None of the methods
 * opens a transaction or reports that an update matched no row.
 */
#include "remittance/review/EraReviewWorkStore.h"

#include "platform/db/Query.h"

using platform::db::Query;

// A code already chosen for this remittance outlives the carrier's default, because the update
// needs a NULL or empty code; once a non-empty code is taken, a second call changes nothing. The
// secondary and tertiary flags are left as they are.
void EraReviewWorkStore::takeAdjustmentDefault(const QString &carrier, const EraWorkAdjustmentPair &key,
                                               const QString &adjustmentCode, const QString &statementNote, bool apply,
                                               bool applyZeroPayment, std::optional<bool> applyReversal)
{
    // COALESCE makes the reversal flag optional: with no value given, :rev is NULL and the column
    // is set to itself.
    Query(work_, QStringLiteral(R"(UPDATE "ADJCODES" SET "AdjustmentCode" = :code, "StatementNote" = :note, "Apply" = :apply, )"
                                R"("ApplyZeroPayment" = :zero, "ApplyReversal" = COALESCE(:rev, "ApplyReversal") )"
                                R"(WHERE "InsuranceCode" = :ins AND "GroupCode" = :grp )"
                                R"(AND "ReasonCode" = :rsn AND ("AdjustmentCode" IS NULL OR "AdjustmentCode" = ''))"))
        .bind(QStringLiteral(":code"), adjustmentCode)
        .bind(QStringLiteral(":rev"), applyReversal ? QVariant(*applyReversal) : QVariant(QMetaType::fromType<bool>()))
        .bind(QStringLiteral(":note"), statementNote)
        .bind(QStringLiteral(":apply"), apply)
        .bind(QStringLiteral(":zero"), applyZeroPayment)
        .bind(QStringLiteral(":ins"), carrier)
        .bind(QStringLiteral(":grp"), key.groupCode)
        .bind(QStringLiteral(":rsn"), key.reasonCode)
        .exec();
}

// Empty codes are what takeAdjustmentDefault looks for, so clearing has to come before another
// carrier's defaults are taken; done afterwards, it would wipe them.
void EraReviewWorkStore::clearRules()
{
    work_.execute(QStringLiteral(R"(UPDATE "ADJCODES" SET "AdjustmentCode" = '', "StatementNote" = '', "Apply" = FALSE, )"
                                 R"("ApplySecondary" = FALSE, "ApplyTertiary" = FALSE, "ApplyReversal" = FALSE, )"
                                 R"("ApplyZeroPayment" = FALSE)"));
    work_.execute(QStringLiteral(R"(UPDATE "REMCODES" SET "ApplyZeroPayment" = FALSE, "StatementNote" = '')"));
}

// Unlike an adjustment default, this overwrites whatever flag is stored, so the last call for a
// remark wins.
void EraReviewWorkStore::setRemarkZeroPayment(const QString &carrier, const EraWorkRemarkPair &key, bool applyZeroPayment)
{
    Query(work_, QStringLiteral(R"(UPDATE "REMCODES" SET "ApplyZeroPayment" = :zero WHERE "InsuranceCode" = :ins )"
                                R"(AND "Qualifier" = :qual AND "RemarkCode" = :rem)"))
        .bind(QStringLiteral(":zero"), applyZeroPayment)
        .bind(QStringLiteral(":ins"), carrier)
        .bind(QStringLiteral(":qual"), key.qualifier)
        .bind(QStringLiteral(":rem"), key.remarkCode)
        .exec();
}

// Rows are paired by position, so both snapshots must hold the same claims, lines and adjustments
// in the same order. The double bounds in the loops only prevent reading past the shorter list;
// they do not realign rows.
void EraReviewWorkStore::save(const std::vector<EraWorkClaim> &before, const std::vector<EraWorkClaim> &after)
{
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        const EraWorkClaim &was = before[i];
        const EraWorkClaim &now = after[i];
        // QString compares null and empty as equal, so a reason going from null to empty causes no
        // update. One differing field rewrites all five columns.
        if (was.status != now.status || was.reason != now.reason || was.clmSeq != now.clmSeq
            || was.claimNumber != now.claimNumber || was.chart != now.chart) {
            Query(work_, QStringLiteral(R"(UPDATE "ERA2100" SET "Status" = :st, "PostingReason" = :rsn, "ClmSeq" = :seq, )"
                                        R"("Medisoft_ClaimNumber" = :cla, "Medisoft_ChartNumber" = :chart WHERE "ID2100" = :id)"))
                .bind(QStringLiteral(":st"), now.status)
                .bind(QStringLiteral(":rsn"), now.reason.isNull() ? QStringLiteral("") : now.reason)
                .bind(QStringLiteral(":seq"), now.clmSeq)
                .bind(QStringLiteral(":cla"), now.claimNumber)
                .bind(QStringLiteral(":chart"), now.chart.isNull() ? QStringLiteral("") : now.chart)
                .bind(QStringLiteral(":id"), now.id2100)
                .exec();
        }
        // Lines are compared even when their claim did not change, since a verdict can differ at
        // one level alone.
        for (std::size_t j = 0; j < now.lines.size() && j < was.lines.size(); ++j) {
            const EraWorkLine &l0 = was.lines[j];
            const EraWorkLine &l = now.lines[j];
            // The charge number is part of the verdict: one found by query, say 0 becoming 512, is
            // saved even if the other fields stay the same.
            if (l0.status != l.status || l0.reason != l.reason || l0.apply != l.apply
                || l0.chargeEntry != l.chargeEntry) {
                Query(work_, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = :st, "PostingReason" = :rsn, "Apply" = :apply, )"
                                            R"("Charge_EntryNumber" = :chg WHERE "ID2100" = :id AND "ID2110" = :line)"))
                    .bind(QStringLiteral(":st"), l.status)
                    .bind(QStringLiteral(":rsn"), l.reason.isNull() ? QStringLiteral("") : l.reason)
                    .bind(QStringLiteral(":apply"), l.apply)
                    .bind(QStringLiteral(":chg"), l.chargeEntry)
                    .bind(QStringLiteral(":id"), now.id2100)
                    .bind(QStringLiteral(":line"), l.id2110)
                    .exec();
            }
            for (std::size_t k = 0; k < l.adjustments.size() && k < l0.adjustments.size(); ++k) {
                const EraWorkAdjustment &a0 = l0.adjustments[k];
                const EraWorkAdjustment &a = l.adjustments[k];
                // Group, reason, amount and entry number are not compared; they form the key below
                // and must still be as read, or the update finds no row. An entry number stored as
                // NULL is matched by 0.
                if (a0.status == a.status && a0.reason == a.reason && a0.apply == a.apply)
                    continue;
                // CAS2110 has no key of its own: rows that agree in line, group, reason, amount and entry
                // number are the same to the review and get the same verdict. The codes are read without
                // trailing blanks, so they are compared so.
                Query(work_, QStringLiteral(R"(UPDATE "CAS2110" SET "Status" = :st, "PostingReason" = :rsn, "Apply" = :apply )"
                                            R"(WHERE "ID2100" = :id AND "ID2110" = :line AND RTRIM("GroupCode") = :grp AND RTRIM("ReasonCode") = :code )"
                                            R"(AND "AdjustmentAmount" = :amt AND COALESCE("Adjustment_EntryNumber", 0) = :entry)"))
                    .bind(QStringLiteral(":st"), a.status)
                    .bind(QStringLiteral(":rsn"), a.reason.isNull() ? QStringLiteral("") : a.reason)
                    .bind(QStringLiteral(":apply"), a.apply)
                    .bind(QStringLiteral(":id"), now.id2100)
                    .bind(QStringLiteral(":line"), l.id2110)
                    .bind(QStringLiteral(":grp"), a.groupCode)
                    .bind(QStringLiteral(":code"), a.reasonCode)
                    .bind(QStringLiteral(":amt"), a.amount)
                    .bind(QStringLiteral(":entry"), a.entryNumber)
                    .exec();
            }
        }
    }
}
