#include "remittance/review/EraReviewWorkStore.h"

#include "platform/db/Query.h"

#include <QHash>

using platform::db::Query;

namespace {

QString key(const QString &a, const QString &b, const QString &c) { return a + QLatin1Char('\n') + b + QLatin1Char('\n') + c; }

}  // namespace

QString EraReviewWorkStore::carrierCode()
{
    Query q(work_, QStringLiteral(R"(SELECT "InsuranceCode" FROM "ERA1000")"));
    q.exec();
    return q.next() ? q.text(QStringLiteral("InsuranceCode")) : QString();
}

bool EraReviewWorkStore::hasHeader()
{
    Query q(work_, QStringLiteral(R"(SELECT COUNT(*) AS "Rows" FROM "ERA1000")"));
    q.exec();
    return q.next() && q.integer(QStringLiteral("Rows")) > 0;
}

void EraReviewWorkStore::stampCarrier(const QString &code)
{
    for (const char *table : {"ERA1000", "CAS2100", "CAS2110", "LQ", "ADJCODES", "REMCODES"}) {
        Query(work_, QStringLiteral(R"(UPDATE %1 SET "InsuranceCode" = :ins WHERE "InsuranceCode" IS NULL OR "InsuranceCode" <> :ins)")
                         .arg(platform::db::quoteIdentifier(QString::fromLatin1(table))))
            .bind(QStringLiteral(":ins"), code)
            .exec();
    }
}

std::vector<EraReviewWorkStore::AdjustmentRuleKey> EraReviewWorkStore::adjustmentRulesWithoutCode(const QString &carrier)
{
    Query q(work_, QStringLiteral(R"(SELECT "GroupCode", "ReasonCode" FROM "ADJCODES" WHERE "InsuranceCode" = :ins )"
                                  R"(AND ("AdjustmentCode" IS NULL OR "AdjustmentCode" = ''))"));
    q.bind(QStringLiteral(":ins"), carrier).exec();
    std::vector<AdjustmentRuleKey> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("GroupCode")), q.text(QStringLiteral("ReasonCode"))});
    return out;
}

void EraReviewWorkStore::takeAdjustmentDefault(const QString &carrier, const AdjustmentRuleKey &key,
                                               const QString &adjustmentCode, const QString &statementNote, bool apply,
                                               bool applyZeroPayment, std::optional<bool> applyReversal)
{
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

void EraReviewWorkStore::clearRules()
{
    work_.execute(QStringLiteral(R"(UPDATE "ADJCODES" SET "AdjustmentCode" = '', "StatementNote" = '', "Apply" = FALSE, )"
                                 R"("ApplySecondary" = FALSE, "ApplyTertiary" = FALSE, "ApplyReversal" = FALSE, )"
                                 R"("ApplyZeroPayment" = FALSE)"));
    work_.execute(QStringLiteral(R"(UPDATE "REMCODES" SET "ApplyZeroPayment" = FALSE, "StatementNote" = '')"));
}

std::vector<EraReviewWorkStore::RemarkRuleKey> EraReviewWorkStore::remarkRules(const QString &carrier)
{
    Query q(work_, QStringLiteral(R"(SELECT "Qualifier", "RemarkCode" FROM "REMCODES" WHERE "InsuranceCode" = :ins)"));
    q.bind(QStringLiteral(":ins"), carrier).exec();
    std::vector<RemarkRuleKey> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("Qualifier")), q.text(QStringLiteral("RemarkCode"))});
    return out;
}

void EraReviewWorkStore::setRemarkZeroPayment(const QString &carrier, const RemarkRuleKey &key, bool applyZeroPayment)
{
    Query(work_, QStringLiteral(R"(UPDATE "REMCODES" SET "ApplyZeroPayment" = :zero WHERE "InsuranceCode" = :ins )"
                                R"(AND "Qualifier" = :qual AND "RemarkCode" = :rem)"))
        .bind(QStringLiteral(":zero"), applyZeroPayment)
        .bind(QStringLiteral(":ins"), carrier)
        .bind(QStringLiteral(":qual"), key.qualifier)
        .bind(QStringLiteral(":rem"), key.remarkCode)
        .exec();
}

std::vector<EraReviewClaim> EraReviewWorkStore::load()
{
    QHash<QString, EraReviewRule> rules;   // by carrier, group and reason; the first row wins
    {
        Query q(work_, QStringLiteral(R"(SELECT "InsuranceCode", "GroupCode", "ReasonCode", "Apply", "ApplySecondary", )"
                                      R"("ApplyReversal", "ApplyZeroPayment", "AdjustmentCode" FROM "ADJCODES")"));
        q.exec();
        while (q.next()) {
            const QString k = key(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("GroupCode")),
                                  q.text(QStringLiteral("ReasonCode")));
            if (rules.contains(k))
                continue;
            rules.insert(k, {q.flag(QStringLiteral("Apply")), q.flag(QStringLiteral("ApplySecondary")),
                             q.flag(QStringLiteral("ApplyReversal")), q.flag(QStringLiteral("ApplyZeroPayment")),
                             q.text(QStringLiteral("AdjustmentCode"))});
        }
    }
    QHash<QString, bool> remarkRules;
    {
        Query q(work_, QStringLiteral(R"(SELECT "InsuranceCode", "Qualifier", "RemarkCode", "ApplyZeroPayment" FROM "REMCODES")"));
        q.exec();
        while (q.next()) {
            const QString k = key(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("Qualifier")),
                                  q.text(QStringLiteral("RemarkCode")));
            if (!remarkRules.contains(k))
                remarkRules.insert(k, q.flag(QStringLiteral("ApplyZeroPayment")));
        }
    }
    // The rule of each line's first remark, in the order the reader wrote the remarks.
    QHash<QString, bool> lineRemark;   // by ID2100 and ID2110
    {
        Query q(work_, QStringLiteral(R"(SELECT "InsuranceCode", "ID2100", "ID2110", "Qualifier", "RemarkCode" FROM "LQ" )"
                                      R"(WHERE "ID2110" > 0 ORDER BY "ID2100", "ID2110", "RowNumber")"));
        q.exec();
        while (q.next()) {
            const QString line = key(q.text(QStringLiteral("ID2100")), q.text(QStringLiteral("ID2110")), QString());
            if (lineRemark.contains(line))
                continue;
            lineRemark.insert(line, remarkRules.value(key(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("Qualifier")),
                                                          q.text(QStringLiteral("RemarkCode"))),
                                                      false));
        }
    }

    std::vector<EraReviewClaim> claims;
    QHash<int, std::size_t> claimAt;
    {
        Query q(work_, QStringLiteral(R"(SELECT "ID2100", "PatientControl", "ClaimStatus", "Status", "PostingReason", "ClmSeq", )"
                                      R"("Medisoft_ClaimNumber", "Medisoft_ChartNumber" FROM "ERA2100" ORDER BY "ID2100")"));
        q.exec();
        while (q.next()) {
            EraReviewClaim c;
            c.id2100 = q.integer(QStringLiteral("ID2100"));
            c.patientControl = q.value(QStringLiteral("PatientControl")).toString();
            c.claimStatus = q.text(QStringLiteral("ClaimStatus"));
            c.status = q.text(QStringLiteral("Status"));
            c.reason = q.text(QStringLiteral("PostingReason"));
            c.clmSeq = q.integer(QStringLiteral("ClmSeq"));
            c.medisoftClaimNumber = q.integer(QStringLiteral("Medisoft_ClaimNumber"));
            c.medisoftChartNumber = q.text(QStringLiteral("Medisoft_ChartNumber"));
            claimAt.insert(c.id2100, claims.size());
            claims.push_back(std::move(c));
        }
    }
    QHash<QString, EraReviewLine *> lineAt;
    {
        Query q(work_, QStringLiteral(R"(SELECT "ID2100", "ID2110", "DateFrom", "ProcedureCode", "Mod1", "PaymentAmount", )"
                                      R"("Charge_EntryNumber", "Payment_EntryNumber", "Status", "PostingReason", "Apply" )"
                                      R"(FROM "ERA2110" ORDER BY "ID2100", "ID2110")"));
        q.exec();
        while (q.next()) {
            const auto owner = claimAt.constFind(q.integer(QStringLiteral("ID2100")));
            if (owner == claimAt.constEnd())
                continue;
            EraReviewLine l;
            l.id2110 = q.integer(QStringLiteral("ID2110"));
            l.dateFrom = q.date(QStringLiteral("DateFrom"));
            l.procedureCode = q.text(QStringLiteral("ProcedureCode"));
            l.mod1 = q.text(QStringLiteral("Mod1"));
            l.payment = q.money(QStringLiteral("PaymentAmount"));
            l.chargeEntryNumber = q.integer(QStringLiteral("Charge_EntryNumber"));
            l.paymentEntryNumber = q.integer(QStringLiteral("Payment_EntryNumber"));
            l.status = q.text(QStringLiteral("Status"));
            l.reason = q.text(QStringLiteral("PostingReason"));
            l.apply = q.flag(QStringLiteral("Apply"));
            const QString lineKey = key(q.text(QStringLiteral("ID2100")), QString::number(l.id2110), QString());
            l.remarkAppliesToZeroPayment = lineRemark.value(lineKey, false);
            claims[*owner].lines.push_back(std::move(l));
        }
    }
    for (EraReviewClaim &c : claims) {
        for (EraReviewLine &l : c.lines)
            lineAt.insert(key(QString::number(c.id2100), QString::number(l.id2110), QString()), &l);
    }
    {
        Query q(work_, QStringLiteral(R"(SELECT "ID2100", "ID2110", "InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentAmount", )"
                                      R"("Adjustment_EntryNumber", "Status", "PostingReason", "Apply" FROM "CAS2110" )"
                                      R"(ORDER BY "ID2100", "ID2110", "RowNumber")"));
        q.exec();
        while (q.next()) {
            EraReviewLine *line = lineAt.value(key(q.text(QStringLiteral("ID2100")), q.text(QStringLiteral("ID2110")), QString()));
            if (!line)
                continue;
            EraReviewAdjustment a;
            // As stored: they find the row again when its verdict is written.
            a.groupCode = q.value(QStringLiteral("GroupCode")).toString();
            a.reasonCode = q.value(QStringLiteral("ReasonCode")).toString();
            a.amount = q.money(QStringLiteral("AdjustmentAmount"));
            a.entryNumber = q.integer(QStringLiteral("Adjustment_EntryNumber"));
            a.rule = rules.value(key(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("GroupCode")),
                                     q.text(QStringLiteral("ReasonCode"))));
            a.status = q.text(QStringLiteral("Status"));
            a.reason = q.text(QStringLiteral("PostingReason"));
            a.apply = q.flag(QStringLiteral("Apply"));
            line->adjustments.push_back(std::move(a));
        }
    }
    return claims;
}

void EraReviewWorkStore::save(const std::vector<EraReviewClaim> &before, const std::vector<EraReviewClaim> &after)
{
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        const EraReviewClaim &was = before[i];
        const EraReviewClaim &now = after[i];
        if (was.status != now.status || was.reason != now.reason || was.clmSeq != now.clmSeq
            || was.medisoftClaimNumber != now.medisoftClaimNumber || was.medisoftChartNumber != now.medisoftChartNumber) {
            Query(work_, QStringLiteral(R"(UPDATE "ERA2100" SET "Status" = :st, "PostingReason" = :rsn, "ClmSeq" = :seq, )"
                                        R"("Medisoft_ClaimNumber" = :cla, "Medisoft_ChartNumber" = :chart WHERE "ID2100" = :id)"))
                .bind(QStringLiteral(":st"), now.status)
                .bind(QStringLiteral(":rsn"), now.reason.isNull() ? QStringLiteral("") : now.reason)
                .bind(QStringLiteral(":seq"), now.clmSeq)
                .bind(QStringLiteral(":cla"), now.medisoftClaimNumber)
                .bind(QStringLiteral(":chart"), now.medisoftChartNumber.isNull() ? QStringLiteral("") : now.medisoftChartNumber)
                .bind(QStringLiteral(":id"), now.id2100)
                .exec();
        }
        for (std::size_t j = 0; j < now.lines.size() && j < was.lines.size(); ++j) {
            const EraReviewLine &l0 = was.lines[j];
            const EraReviewLine &l = now.lines[j];
            if (l0.status != l.status || l0.reason != l.reason || l0.apply != l.apply
                || l0.chargeEntryNumber != l.chargeEntryNumber) {
                Query(work_, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = :st, "PostingReason" = :rsn, "Apply" = :apply, )"
                                            R"("Charge_EntryNumber" = :chg WHERE "ID2100" = :id AND "ID2110" = :line)"))
                    .bind(QStringLiteral(":st"), l.status)
                    .bind(QStringLiteral(":rsn"), l.reason.isNull() ? QStringLiteral("") : l.reason)
                    .bind(QStringLiteral(":apply"), l.apply)
                    .bind(QStringLiteral(":chg"), l.chargeEntryNumber)
                    .bind(QStringLiteral(":id"), now.id2100)
                    .bind(QStringLiteral(":line"), l.id2110)
                    .exec();
            }
            for (std::size_t k = 0; k < l.adjustments.size() && k < l0.adjustments.size(); ++k) {
                const EraReviewAdjustment &a0 = l0.adjustments[k];
                const EraReviewAdjustment &a = l.adjustments[k];
                if (a0.status == a.status && a0.reason == a.reason && a0.apply == a.apply)
                    continue;
                // CAS2110 has no key of its own: rows that agree in line, group, reason, amount and entry
                // number are the same to the review and get the same verdict.
                Query(work_, QStringLiteral(R"(UPDATE "CAS2110" SET "Status" = :st, "PostingReason" = :rsn, "Apply" = :apply )"
                                            R"(WHERE "ID2100" = :id AND "ID2110" = :line AND "GroupCode" = :grp AND "ReasonCode" = :code )"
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
