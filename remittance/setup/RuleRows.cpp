/*
 * Reads and updates adjustment and remark rules in either of two places with the same code: the
 * saved defaults or the remittance's own tables. The place chosen for the object decides the table
 * name, whether a description is read, and whether a list is limited to one carrier. Adjustment
 * rules are identified by insurance, group and reason code, remark rules by insurance code,
 * qualifier and remark code. The save methods only update, so a rule has to exist in its table
 * before it can be stored.
 */
#include "remittance/setup/RuleRows.h"

#include "platform/db/Query.h"

using platform::db::Query;

namespace {

// Description is not in this list because only the remittance queries ask for it; they append it
// after these columns.
const QString AdjustmentColumns = QStringLiteral(
    R"("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", "ApplySecondary", "ApplyTertiary", )"
    R"("ApplyZeroPayment", "ApplyReversal", "StatementNote")");
const QString RemarkColumns = QStringLiteral(R"("InsuranceCode", "Qualifier", "RemarkCode", "ApplyZeroPayment", "StatementNote")");

// Pass described as true only when the SELECT included Description, as the field is read by name
// from the result. Otherwise the row's description keeps its initial value.
AdjustmentRuleRow readAdjustment(const Query &q, bool described)
{
    AdjustmentRuleRow r;
    r.insuranceCode = q.text(QStringLiteral("InsuranceCode"));
    r.groupCode = q.text(QStringLiteral("GroupCode"));
    r.reasonCode = q.text(QStringLiteral("ReasonCode"));
    r.adjustmentCode = q.text(QStringLiteral("AdjustmentCode"));
    r.apply = q.flag(QStringLiteral("Apply"));
    r.applySecondary = q.flag(QStringLiteral("ApplySecondary"));
    r.applyTertiary = q.flag(QStringLiteral("ApplyTertiary"));
    r.applyZeroPayment = q.flag(QStringLiteral("ApplyZeroPayment"));
    r.applyReversal = q.flag(QStringLiteral("ApplyReversal"));
    r.statementNote = q.text(QStringLiteral("StatementNote"));
    if (described)
        r.description = q.value(QStringLiteral("Description")).toString();
    return r;
}

RemarkRuleRow readRemark(const Query &q, bool described)
{
    RemarkRuleRow r;
    r.insuranceCode = q.text(QStringLiteral("InsuranceCode"));
    r.qualifier = q.text(QStringLiteral("Qualifier"));
    r.remarkCode = q.text(QStringLiteral("RemarkCode"));
    r.applyZeroPayment = q.flag(QStringLiteral("ApplyZeroPayment"));
    r.statementNote = q.text(QStringLiteral("StatementNote"));
    if (described)
        r.description = q.value(QStringLiteral("Description")).toString();
    return r;
}

}  // namespace

// The name comes back already in double quotes, ready to be placed in the SQL text, since a table
// name cannot be a bound value.
QString RuleRows::adjustmentTable() const
{
    return place_ == Place::Defaults ? QStringLiteral(R"("APADJS")") : QStringLiteral(R"("ADJCODES")");
}

QString RuleRows::remarkTable() const
{
    return place_ == Place::Defaults ? QStringLiteral(R"("APREMS")") : QStringLiteral(R"("REMCODES")");
}

// For a remittance the insurance code is ignored and the rules of the whole table come back; for
// the defaults only that carrier's rules do. Both are ordered by group and then reason code.
std::vector<AdjustmentRuleRow> RuleRows::adjustments(const QString &insuranceCode)
{
    const bool remittance = place_ == Place::Remittance;
    // %2 and %4 are filled in opposite cases. A remittance gives SELECT ..., "Description" FROM
    // "ADJCODES" ORDER BY ..., and the defaults give SELECT ... FROM "APADJS" WHERE
    // "InsuranceCode" = :ins ORDER BY ...
    Query q(db_, QStringLiteral("SELECT %1%2 FROM %3%4 ORDER BY \"GroupCode\", \"ReasonCode\"")
                     .arg(AdjustmentColumns, remittance ? QStringLiteral(R"(, "Description")") : QString(), adjustmentTable(),
                          remittance ? QString() : QStringLiteral(R"( WHERE "InsuranceCode" = :ins)")));
    // The :ins placeholder is in the text only for the defaults, so it is bound only then.
    if (!remittance)
        q.bind(QStringLiteral(":ins"), insuranceCode);
    q.exec();
    std::vector<AdjustmentRuleRow> out;
    while (q.next())
        out.push_back(readAdjustment(q, remittance));
    return out;
}

// Unlike the list above, this filters by insurance code in both places, so a remittance rule is
// found only under the code stored in its row.
std::optional<AdjustmentRuleRow> RuleRows::adjustment(const QString &insuranceCode, const QString &groupCode,
                                                      const QString &reasonCode)
{
    const bool remittance = place_ == Place::Remittance;
    Query q(db_, QStringLiteral(R"(SELECT %1%2 FROM %3 WHERE "InsuranceCode" = :ins AND "GroupCode" = :grp AND "ReasonCode" = :rsn)")
                     .arg(AdjustmentColumns, remittance ? QStringLiteral(R"(, "Description")") : QString(), adjustmentTable()));
    q.bind(QStringLiteral(":ins"), insuranceCode).bind(QStringLiteral(":grp"), groupCode).bind(QStringLiteral(":rsn"), reasonCode).exec();
    // No match is an ordinary result, returned as an empty optional; if several rows match, the
    // first one fetched is used.
    if (!q.next())
        return std::nullopt;
    return readAdjustment(q, remittance);
}

// The three key fields pick the row and are not themselves changed, so altering one in the struct
// points the update at a different rule. The description is not written, and a key without a row
// stores nothing.
void RuleRows::save(const AdjustmentRuleRow &r)
{
    Query(db_, QStringLiteral(R"(UPDATE %1 SET "AdjustmentCode" = :code, "Apply" = :apply, "ApplySecondary" = :sec, )"
                              R"("ApplyTertiary" = :ter, "ApplyZeroPayment" = :zero, "ApplyReversal" = :rev, "StatementNote" = :note )"
                              R"(WHERE "InsuranceCode" = :ins AND "GroupCode" = :grp AND "ReasonCode" = :rsn)")
                   .arg(adjustmentTable()))
        .bind(QStringLiteral(":code"), r.adjustmentCode)
        .bind(QStringLiteral(":apply"), r.apply)
        .bind(QStringLiteral(":sec"), r.applySecondary)
        .bind(QStringLiteral(":ter"), r.applyTertiary)
        .bind(QStringLiteral(":zero"), r.applyZeroPayment)
        .bind(QStringLiteral(":rev"), r.applyReversal)
        .bind(QStringLiteral(":note"), r.statementNote)
        .bind(QStringLiteral(":ins"), r.insuranceCode)
        .bind(QStringLiteral(":grp"), r.groupCode)
        .bind(QStringLiteral(":rsn"), r.reasonCode)
        .exec();
}

// Works as adjustments does: the insurance code counts only for the defaults, and a remittance
// returns its whole table, here ordered by qualifier and then remark code.
std::vector<RemarkRuleRow> RuleRows::remarks(const QString &insuranceCode)
{
    const bool remittance = place_ == Place::Remittance;
    Query q(db_, QStringLiteral("SELECT %1%2 FROM %3%4 ORDER BY \"Qualifier\", \"RemarkCode\"")
                     .arg(RemarkColumns, remittance ? QStringLiteral(R"(, "Description")") : QString(), remarkTable(),
                          remittance ? QString() : QStringLiteral(R"( WHERE "InsuranceCode" = :ins)")));
    // As with the adjustments, the value is bound only when the WHERE clause was added.
    if (!remittance)
        q.bind(QStringLiteral(":ins"), insuranceCode);
    q.exec();
    std::vector<RemarkRuleRow> out;
    while (q.next())
        out.push_back(readRemark(q, remittance));
    return out;
}

// All three key parts must match in both places; the qualifier is part of the key, so the same
// remark code under two qualifiers is two separate rules.
std::optional<RemarkRuleRow> RuleRows::remark(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode)
{
    const bool remittance = place_ == Place::Remittance;
    Query q(db_, QStringLiteral(R"(SELECT %1%2 FROM %3 WHERE "InsuranceCode" = :ins AND "Qualifier" = :qual AND "RemarkCode" = :rem)")
                     .arg(RemarkColumns, remittance ? QStringLiteral(R"(, "Description")") : QString(), remarkTable()));
    q.bind(QStringLiteral(":ins"), insuranceCode).bind(QStringLiteral(":qual"), qualifier).bind(QStringLiteral(":rem"), remarkCode).exec();
    if (!q.next())
        return std::nullopt;
    return readRemark(q, remittance);
}

// Only the zero-payment flag and the statement note can change; the insurance code, qualifier and
// remark code find the row, and the description is left as stored.
void RuleRows::save(const RemarkRuleRow &r)
{
    Query(db_, QStringLiteral(R"(UPDATE %1 SET "ApplyZeroPayment" = :zero, "StatementNote" = :note )"
                              R"(WHERE "InsuranceCode" = :ins AND "Qualifier" = :qual AND "RemarkCode" = :rem)")
                   .arg(remarkTable()))
        .bind(QStringLiteral(":zero"), r.applyZeroPayment)
        .bind(QStringLiteral(":note"), r.statementNote)
        .bind(QStringLiteral(":ins"), r.insuranceCode)
        .bind(QStringLiteral(":qual"), r.qualifier)
        .bind(QStringLiteral(":rem"), r.remarkCode)
        .exec();
}
