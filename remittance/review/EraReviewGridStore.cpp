#include "remittance/review/EraReviewGridStore.h"

#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"

#include <QHash>

using platform::db::Query;

namespace {

QStringList split(const char *columns) { return QString::fromLatin1(columns).split(QLatin1Char(' ')); }

// How the working tables define a column, for its display.
eraworkschema::ColumnType typeOf(const char *table, const QString &column)
{
    for (const eraworkschema::Table &t : eraworkschema::tables()) {
        if (qstrcmp(t.name, table) != 0)
            continue;
        for (const eraworkschema::Column &c : t.columns) {
            if (column == QLatin1String(c.name))
                return c.type;
        }
    }
    return eraworkschema::ColumnType::Text;
}

QString shown(const Query &q, const QString &column, eraworkschema::ColumnType type)
{
    using T = eraworkschema::ColumnType;
    if (q.isNull(column))
        return QString();
    switch (type) {
    case T::Money: return q.money(column).format(2);
    case T::Date: return q.date(column).toString(QStringLiteral("MM/dd/yyyy"));
    case T::Logical: return q.flag(column) ? QStringLiteral("True") : QStringLiteral("False");
    case T::Integer: return QString::number(q.value(column).toLongLong());
    case T::Double: return QString::number(q.value(column).toDouble());
    case T::Text:
    case T::Memo: return q.text(column);
    }
    return QString();
}

// Every row of `table` in the order given, each as the display texts of `columns`, with the values of
// `keys` joined as its key.
std::vector<std::pair<QString, QStringList>> rowsOf(platform::db::Connection &work, const char *table,
                                                     const QStringList &columns, const QStringList &keys)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << platform::db::quoteIdentifier(c);
    QStringList order;
    for (const QString &k : keys)
        order << platform::db::quoteIdentifier(k);
    for (const eraworkschema::Table &t : eraworkschema::tables()) {
        if (qstrcmp(t.name, table) == 0 && eraworkschema::hasRowNumber(t))
            order << platform::db::quoteIdentifier(QString::fromLatin1(eraworkschema::RowNumber));
    }
    Query q(work, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                      .arg(quoted.join(QStringLiteral(", ")), platform::db::quoteIdentifier(QString::fromLatin1(table)),
                           order.join(QStringLiteral(", "))));
    q.exec();
    std::vector<eraworkschema::ColumnType> types;
    for (const QString &c : columns)
        types.push_back(typeOf(table, c));
    std::vector<std::pair<QString, QStringList>> out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << shown(q, columns.at(i), types[std::size_t(i)]);
        QStringList key;
        for (const QString &k : keys)
            key << QString::number(q.integer(k));
        out.emplace_back(key.join(QLatin1Char('/')), values);
    }
    return out;
}

}  // namespace

const QStringList &EraReviewGrid::claimColumns()
{
    static const QStringList columns = split(
        "PatientControl Status PostingReason ClaimStatusDescription TotalChargeAmount TotalPaymentAmount "
        "PatientResponsibility PatientLastName PatientFirstName PatientMiddleName PatientIDQual PatientID "
        "PayerClaimControl ClaimStatus ClmSeq ClaimIndicatorCode InsuredLastName InsuredFirstName InsuredMiddleName "
        "InsuredIDQual InsuredID InsuredLastNameC InsuredFirstNameC InsuredMiddleNameC InsuredIDC ProviderLastName "
        "ProviderFirstName ProviderIDQual ProviderID CrossOverCarrierName CrossOverCarrierIDQual CrossOverCarrierID "
        "PriorityPayerName PriorityPayerIDQual PriorityPayerID ID2100");
    return columns;
}

const QStringList &EraReviewGrid::lineColumns()
{
    static const QStringList columns = split(
        "Status PostingReason Apply DateFrom DateTo ProcedureCode Mod1 Mod2 ChargeAmount AllowedAmount PaymentAmount "
        "AmountToApply Mod3 Mod4 Description ProcedureQual Quantity ProcedureCode1 ProcedureQual1 RevenueCode Mod11 "
        "Mod21 Mod31 Mod41 Description1 Quantity1 Charge_EntryNumber Payment_EntryNumber ID2100 ID2110");
    return columns;
}

const QStringList &EraReviewGrid::adjustmentColumns()
{
    static const QStringList columns = split(
        "Status PostingReason Apply AdjustmentAmount GroupCode ReasonCode Description Quantity ID2100 ID2110 "
        "Adjustment_EntryNumber InsuranceCode AmountToApply");
    return columns;
}

const QStringList &EraReviewGrid::remarkColumns()
{
    static const QStringList columns = split("RemarkCode Description InsuranceCode ID2100 ID2110 Qualifier");
    return columns;
}

EraReviewGrid EraReviewGridStore::read()
{
    const QStringList claimKey{QStringLiteral("ID2100")};
    const QStringList lineKey{QStringLiteral("ID2100"), QStringLiteral("ID2110")};
    EraReviewGrid grid;
    QHash<QString, std::size_t> claimAt;
    for (auto &[key, values] : rowsOf(work_, "ERA2100", EraReviewGrid::claimColumns(), claimKey)) {
        claimAt.insert(key, grid.claims.size());
        grid.claims.push_back({values, {}});
    }
    QHash<QString, EraReviewGrid::Line *> lineAt;
    for (auto &[key, values] : rowsOf(work_, "ERA2110", EraReviewGrid::lineColumns(), lineKey)) {
        const auto claim = claimAt.constFind(key.section(QLatin1Char('/'), 0, 0));
        if (claim != claimAt.constEnd())
            grid.claims[*claim].lines.push_back({values, {}, {}});
    }
    for (std::size_t i = 0; i < grid.claims.size(); ++i) {
        const QString claimId = grid.claims[i].values.last();
        for (EraReviewGrid::Line &line : grid.claims[i].lines)
            lineAt.insert(claimId + QLatin1Char('/') + line.values.last(), &line);
    }
    for (auto &[key, values] : rowsOf(work_, "CAS2110", EraReviewGrid::adjustmentColumns(), lineKey)) {
        if (EraReviewGrid::Line *line = lineAt.value(key))
            line->adjustments.push_back(values);
    }
    for (auto &[key, values] : rowsOf(work_, "LQ", EraReviewGrid::remarkColumns(), lineKey)) {
        if (EraReviewGrid::Line *line = lineAt.value(key))
            line->remarks.push_back(values);
    }
    return grid;
}
