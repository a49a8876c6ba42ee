#include "remittance/era/EraWorkReader.h"

#include "platform/YesNo.h"
#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"

#include <QHash>
#include <QPair>

using platform::Money;
using platform::db::Query;

namespace {

std::optional<Money> money(const Query &q, const QString &column)
{
    return q.isNull(column) ? std::nullopt : std::optional<Money>(q.money(column));
}

std::optional<double> real(const Query &q, const QString &column)
{
    return q.isNull(column) ? std::nullopt : std::optional<double>(q.value(column).toDouble());
}

QString ruleKey(const QString &carrier, const QString &a, const QString &b)
{
    return carrier + QLatin1Char('\n') + a + QLatin1Char('\n') + b;
}

using LineKey = QPair<int, int>;

// The remittance's adjustment rules by carrier, group and reason. A pair stored twice (rule tables edited
// by hand) takes the row with the smallest statement note, on either engine.
QHash<QString, EraWorkRule> adjustmentRules(platform::db::Connection &work)
{
    QHash<QString, EraWorkRule> rules;
    Query q(work, QStringLiteral(R"(SELECT "InsuranceCode", "GroupCode", "ReasonCode", "Apply", "ApplySecondary", )"
                                 R"("ApplyReversal", "ApplyZeroPayment", "AdjustmentCode", "StatementNote" FROM "ADJCODES" )"
                                 R"(ORDER BY "InsuranceCode", "GroupCode", "ReasonCode", "StatementNote" IS NULL, "StatementNote")"));
    q.exec();
    while (q.next()) {
        const QString k = ruleKey(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("GroupCode")),
                                  q.text(QStringLiteral("ReasonCode")));
        if (rules.contains(k))
            continue;
        rules.insert(k, {q.flag(QStringLiteral("Apply")), q.flag(QStringLiteral("ApplySecondary")),
                         q.flag(QStringLiteral("ApplyReversal")), q.flag(QStringLiteral("ApplyZeroPayment")),
                         q.text(QStringLiteral("AdjustmentCode")), q.text(QStringLiteral("StatementNote"))});
    }
    return rules;
}

// Whether the rule of each line's first remark (in the order the reader wrote them) applies to a zero
// payment, by claim and line.
QHash<LineKey, bool> firstRemarkRules(platform::db::Connection &work)
{
    QHash<QString, bool> rules;   // by carrier, qualifier and remark code; of a pair stored twice, the row
                                  // with the smallest statement note
    {
        Query q(work, QStringLiteral(R"(SELECT "InsuranceCode", "Qualifier", "RemarkCode", "ApplyZeroPayment" FROM "REMCODES" )"
                                     R"(ORDER BY "InsuranceCode", "Qualifier", "RemarkCode", "StatementNote" IS NULL, "StatementNote")"));
        q.exec();
        while (q.next()) {
            const QString k = ruleKey(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("Qualifier")),
                                      q.text(QStringLiteral("RemarkCode")));
            if (!rules.contains(k))
                rules.insert(k, q.flag(QStringLiteral("ApplyZeroPayment")));
        }
    }
    QHash<LineKey, bool> lines;
    Query q(work, QStringLiteral(R"(SELECT "InsuranceCode", "ID2100", "ID2110", "Qualifier", "RemarkCode" FROM "LQ" )"
                                 R"(WHERE "ID2110" > 0 ORDER BY "ID2100", "ID2110", "RowNumber")"));
    q.exec();
    while (q.next()) {
        const LineKey line{q.integer(QStringLiteral("ID2100")), q.integer(QStringLiteral("ID2110"))};
        if (!lines.contains(line))
            lines.insert(line, rules.value(ruleKey(q.text(QStringLiteral("InsuranceCode")), q.text(QStringLiteral("Qualifier")),
                                                   q.text(QStringLiteral("RemarkCode"))),
                                           false));
    }
    return lines;
}

EraWorkAdjustment adjustment(const Query &q)
{
    EraWorkAdjustment a;
    a.groupCode = q.text(QStringLiteral("GroupCode"));
    a.reasonCode = q.text(QStringLiteral("ReasonCode"));
    a.amount = q.money(QStringLiteral("AdjustmentAmount"));
    a.quantity = real(q, QStringLiteral("Quantity"));
    return a;
}

// The claims' MOA (the first of each), amounts and claim adjustments.
void readSegments(platform::db::Connection &work, std::vector<EraWorkClaim> &claims, const QHash<int, std::size_t> &claimAt)
{
    {
        Query q(work, QStringLiteral(R"(SELECT "ID2100", "ReimbursementRate", "HCPCSPayableAmount", "ESRDPaymentAmount", )"
                                     R"("RemarkCode1", "RemarkCode2", "RemarkCode3", "RemarkCode4", "RemarkCode5" )"
                                     R"(FROM "MOA" ORDER BY "ID2100", "RowNumber")"));
        q.exec();
        while (q.next()) {
            const auto at = claimAt.constFind(q.integer(QStringLiteral("ID2100")));
            if (at == claimAt.cend() || claims[*at].moa)
                continue;
            EraWorkMoa moa;
            moa.reimbursementRate = real(q, QStringLiteral("ReimbursementRate"));
            moa.hcpcsPayable = money(q, QStringLiteral("HCPCSPayableAmount"));
            moa.esrdPaid = money(q, QStringLiteral("ESRDPaymentAmount"));
            for (int i = 0; i < int(moa.remarkCodes.size()); ++i)
                moa.remarkCodes[std::size_t(i)] = q.text(QStringLiteral("RemarkCode%1").arg(i + 1));
            claims[*at].moa = moa;
        }
    }
    {
        Query q(work, QStringLiteral(R"(SELECT "ID2100", "Qualifier", "IT" FROM "AMT" ORDER BY "ID2100", "ID2110", "RowNumber")"));
        q.exec();
        while (q.next()) {
            const auto at = claimAt.constFind(q.integer(QStringLiteral("ID2100")));
            if (at != claimAt.cend())
                claims[*at].amounts.push_back({q.text(QStringLiteral("Qualifier")), q.money(QStringLiteral("IT"))});
        }
    }
    Query q(work, QStringLiteral(R"(SELECT "ID2100", "GroupCode", "ReasonCode", "AdjustmentAmount", "Quantity" )"
                                 R"(FROM "CAS2100" ORDER BY "ID2100", "RowNumber")"));
    q.exec();
    while (q.next()) {
        const auto at = claimAt.constFind(q.integer(QStringLiteral("ID2100")));
        if (at != claimAt.cend())
            claims[*at].adjustments.push_back(adjustment(q));
    }
}

QString shownValue(const Query &q, const QString &column, eraworkschema::ColumnType type)
{
    using T = eraworkschema::ColumnType;
    if (q.isNull(column))
        return QString();
    switch (type) {
    case T::Money: return q.money(column).format(2);
    case T::Date: return q.date(column).toString(QStringLiteral("MM/dd/yyyy"));
    case T::Logical: return platform::yesNo(q.flag(column));
    case T::Integer: return QString::number(q.value(column).toLongLong());
    case T::Double: return QString::number(q.value(column).toDouble());
    case T::Text:
    case T::Memo: return q.text(column);
    }
    return QString();
}

const eraworkschema::Table &definition(const char *table)
{
    for (const eraworkschema::Table &t : eraworkschema::tables()) {
        if (qstrcmp(t.name, table) == 0)
            return t;
    }
    throw platform::db::Error(QStringLiteral("%1 is not an ERA working table.").arg(QLatin1String(table)));
}

eraworkschema::ColumnType typeOf(const eraworkschema::Table &table, const QString &column)
{
    for (const eraworkschema::Column &c : table.columns) {
        if (column == QLatin1String(c.name))
            return c.type;
    }
    return eraworkschema::ColumnType::Text;
}

bool hasColumn(const eraworkschema::Table &table, const char *column)
{
    for (const eraworkschema::Column &c : table.columns) {
        if (qstrcmp(c.name, column) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::optional<EraWorkHeader> EraWorkReader::header()
{
    Query q(work_, QStringLiteral(R"(SELECT "PaymentDate", "PayerName", "PaymentAmount", "InsuranceCode", "PaymentMethod", )"
                                  R"("CheckEFTNumber", "DepositID" FROM "ERA1000" ORDER BY "RowNumber")"));
    q.exec();
    if (!q.next())
        return std::nullopt;
    EraWorkHeader h;
    h.paymentDate = q.date(QStringLiteral("PaymentDate"));
    h.payerName = q.text(QStringLiteral("PayerName"));
    h.paymentAmount = q.money(QStringLiteral("PaymentAmount"));
    h.insuranceCode = q.text(QStringLiteral("InsuranceCode"));
    h.paymentMethod = q.text(QStringLiteral("PaymentMethod"));
    h.checkNumber = q.text(QStringLiteral("CheckEFTNumber"));
    h.depositId = q.integer(QStringLiteral("DepositID"));
    return h;
}

int EraWorkReader::claimCount(const std::optional<QString> &claimStatus)
{
    QString sql = QStringLiteral(R"(SELECT COUNT(*) AS "Claims" FROM "ERA2100")");
    if (claimStatus)
        sql += QStringLiteral(R"( WHERE "ClaimStatus" = :status)");
    Query q(work_, sql);
    if (claimStatus)
        q.bind(QStringLiteral(":status"), *claimStatus);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("Claims")) : 0;
}

std::vector<EraWorkClaim> EraWorkReader::claims(Parts parts)
{
    std::vector<EraWorkClaim> claims;
    QHash<int, std::size_t> claimAt;
    {
        Query q(work_, QStringLiteral(R"(SELECT "ID2100", "PatientControl", "ClaimStatus", "TotalPaymentAmount", )"
                                      R"("PatientResponsibility", "Status", "PostingReason", "ClmSeq", "Medisoft_ClaimNumber", )"
                                      R"("Medisoft_ChartNumber" FROM "ERA2100" ORDER BY "ID2100")"));
        q.exec();
        while (q.next()) {
            EraWorkClaim c;
            c.id2100 = q.integer(QStringLiteral("ID2100"));
            c.patientControl = q.value(QStringLiteral("PatientControl")).toString();
            c.claimStatus = q.text(QStringLiteral("ClaimStatus"));
            c.totalPayment = q.money(QStringLiteral("TotalPaymentAmount"));
            c.patientResponsibility = money(q, QStringLiteral("PatientResponsibility"));
            c.status = q.text(QStringLiteral("Status"));
            c.reason = q.text(QStringLiteral("PostingReason"));
            c.clmSeq = q.integer(QStringLiteral("ClmSeq"));
            c.claimNumber = q.integer(QStringLiteral("Medisoft_ClaimNumber"));
            c.chart = q.text(QStringLiteral("Medisoft_ChartNumber"));
            claimAt.insert(c.id2100, claims.size());
            claims.push_back(std::move(c));
        }
    }
    const QHash<LineKey, bool> remarks = parts.remarkRules ? firstRemarkRules(work_) : QHash<LineKey, bool>();
    {
        Query q(work_, QStringLiteral(R"(SELECT "ID2100", "ID2110", "DateFrom", "ProcedureCode", "Mod1", "PaymentAmount", )"
                                      R"("AllowedAmount", "Charge_EntryNumber", "Payment_EntryNumber", "AmountToApply", )"
                                      R"("Status", "PostingReason", "Apply" FROM "ERA2110" ORDER BY "ID2100", "ID2110")"));
        q.exec();
        while (q.next()) {
            const auto claim = claimAt.constFind(q.integer(QStringLiteral("ID2100")));
            if (claim == claimAt.cend())
                continue;
            EraWorkLine l;
            l.id2100 = q.integer(QStringLiteral("ID2100"));
            l.id2110 = q.integer(QStringLiteral("ID2110"));
            l.dateFrom = q.date(QStringLiteral("DateFrom"));
            l.procedureCode = q.text(QStringLiteral("ProcedureCode"));
            l.mod1 = q.text(QStringLiteral("Mod1"));
            l.payment = q.money(QStringLiteral("PaymentAmount"));
            l.allowed = money(q, QStringLiteral("AllowedAmount"));
            l.remarkAppliesToZeroPayment = remarks.value({l.id2100, l.id2110}, false);
            l.chargeEntry = q.integer(QStringLiteral("Charge_EntryNumber"));
            l.paymentEntry = q.integer(QStringLiteral("Payment_EntryNumber"));
            l.amountToApply = q.money(QStringLiteral("AmountToApply"));
            l.status = q.text(QStringLiteral("Status"));
            l.reason = q.text(QStringLiteral("PostingReason"));
            l.apply = q.flag(QStringLiteral("Apply"));
            claims[*claim].lines.push_back(std::move(l));
        }
    }
    QHash<LineKey, EraWorkLine *> lineAt;
    for (EraWorkClaim &c : claims) {
        for (EraWorkLine &l : c.lines)
            lineAt.insert({l.id2100, l.id2110}, &l);
    }
    const QHash<QString, EraWorkRule> rules = adjustmentRules(work_);
    // Rows numbered for the posting are read with their number.
    const bool numbered = work_.columnExists(QStringLiteral("CAS2110"), QStringLiteral("PostingRow"));
    Query q(work_, QStringLiteral(R"(SELECT "ID2100", "ID2110", "InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentAmount", )"
                                  R"("Quantity", "AmountToApply", "Adjustment_EntryNumber", "Status", "PostingReason", "Apply"%1 )"
                                  R"(FROM "CAS2110" ORDER BY "ID2100", "ID2110", "RowNumber"%2)")
                       .arg(numbered ? QStringLiteral(R"(, "PostingRow")") : QString(),
                            numbered ? QStringLiteral(R"(, "PostingRow")") : QString()));
    q.exec();
    while (q.next()) {
        EraWorkLine *line = lineAt.value({q.integer(QStringLiteral("ID2100")), q.integer(QStringLiteral("ID2110"))});
        if (!line)
            continue;
        EraWorkAdjustment a = adjustment(q);
        if (numbered)
            a.postingRow = q.value(QStringLiteral("PostingRow")).toLongLong();
        a.rule = rules.value(ruleKey(q.text(QStringLiteral("InsuranceCode")), a.groupCode, a.reasonCode));
        a.amountToApply = q.money(QStringLiteral("AmountToApply"));
        a.entryNumber = q.integer(QStringLiteral("Adjustment_EntryNumber"));
        a.status = q.text(QStringLiteral("Status"));
        a.reason = q.text(QStringLiteral("PostingReason"));
        a.apply = q.flag(QStringLiteral("Apply"));
        line->adjustments.push_back(std::move(a));
    }
    if (parts.segments)
        readSegments(work_, claims, claimAt);
    return claims;
}

std::vector<EraWorkAdjustmentPair> EraWorkReader::adjustmentPairs(const std::optional<QString> &carrier, bool withoutCodeOnly)
{
    QStringList conditions;
    if (carrier)
        conditions << QStringLiteral(R"("InsuranceCode" = :ins)");
    if (withoutCodeOnly)
        conditions << QStringLiteral(R"(("AdjustmentCode" IS NULL OR "AdjustmentCode" = ''))");
    QString sql = QStringLiteral(R"(SELECT "GroupCode", "ReasonCode" FROM "ADJCODES")");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    Query q(work_, sql);
    if (carrier)
        q.bind(QStringLiteral(":ins"), *carrier);
    q.exec();
    std::vector<EraWorkAdjustmentPair> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("GroupCode")), q.text(QStringLiteral("ReasonCode"))});
    return out;
}

std::vector<EraWorkRemarkPair> EraWorkReader::remarkPairs(const std::optional<QString> &carrier)
{
    QString sql = QStringLiteral(R"(SELECT "Qualifier", "RemarkCode" FROM "REMCODES")");
    if (carrier)
        sql += QStringLiteral(R"( WHERE "InsuranceCode" = :ins)");
    Query q(work_, sql);
    if (carrier)
        q.bind(QStringLiteral(":ins"), *carrier);
    q.exec();
    std::vector<EraWorkRemarkPair> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("Qualifier")), q.text(QStringLiteral("RemarkCode"))});
    return out;
}

std::vector<EraWorkShownRow> EraWorkReader::shown(const char *table, const QStringList &columns)
{
    const eraworkschema::Table &t = definition(table);
    const QString claimKey = QStringLiteral("ID2100");
    const QString lineKey = QStringLiteral("ID2110");
    const bool lineLevel = hasColumn(t, "ID2110");
    QStringList selected;
    for (const QString &c : columns)
        selected << platform::db::quoteIdentifier(c);
    QStringList order{platform::db::quoteIdentifier(claimKey)};
    if (lineLevel)
        order << platform::db::quoteIdentifier(lineKey);
    for (const QString &key : order) {
        if (!selected.contains(key))
            selected << key;
    }
    if (eraworkschema::hasRowNumber(t))
        order << platform::db::quoteIdentifier(QString::fromLatin1(eraworkschema::RowNumber));
    Query q(work_, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(selected.join(QStringLiteral(", ")), platform::db::quoteIdentifier(QString::fromLatin1(table)),
                            order.join(QStringLiteral(", "))));
    q.exec();
    std::vector<eraworkschema::ColumnType> types;
    for (const QString &c : columns)
        types.push_back(typeOf(t, c));
    std::vector<EraWorkShownRow> out;
    while (q.next()) {
        EraWorkShownRow row;
        row.id2100 = q.integer(claimKey);
        row.id2110 = lineLevel ? q.integer(lineKey) : 0;
        for (int i = 0; i < columns.size(); ++i)
            row.values << shownValue(q, columns.at(i), types[std::size_t(i)]);
        out.push_back(std::move(row));
    }
    return out;
}
