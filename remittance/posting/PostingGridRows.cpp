#include "remittance/posting/PostingGridRows.h"

#include "platform/Money.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <QHash>
#include <QSet>

using platform::db::Query;

namespace {

QStringList columns(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

const QSet<QString> &moneyColumns()
{
    static const QSet<QString> money = {"TotalChargeAmount", "TotalPaymentAmount", "PatientResponsibility", "ChargeAmount",
                                        "AllowedAmount", "PaymentAmount", "AmountToApply", "AdjustmentAmount"};
    return money;
}

QString shown(const QString &column, const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (moneyColumns().contains(column))
        return platform::Money::fromVariant(v).format(2);
    if (column == QLatin1String("Apply"))
        return platform::db::values::flag(v) ? QStringLiteral("True") : QStringLiteral("False");
    if (column.startsWith(QLatin1String("Date")))
        return platform::db::values::date(v).toString(QStringLiteral("MM/dd/yyyy"));
    return platform::db::values::text(v);
}

// The statement is made of the table's own column constants.
std::vector<std::pair<QPair<int, int>, QStringList>> rows(platform::db::Connection &work, const char *table,
                                                          const QStringList &names, const char *order)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << platform::db::quoteIdentifier(n);
    Query q(work, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                      .arg(quoted.join(QStringLiteral(", ")), platform::db::quoteIdentifier(QString::fromLatin1(table)),
                           QString::fromLatin1(order)));
    q.exec();
    std::vector<std::pair<QPair<int, int>, QStringList>> out;
    while (q.next()) {
        QStringList values;
        for (const QString &n : names)
            values << shown(n, q.value(n));
        const int claim = q.integer(QStringLiteral("ID2100"));
        const int line = names.contains(QStringLiteral("ID2110")) ? q.integer(QStringLiteral("ID2110")) : 0;
        out.push_back({{claim, line}, values});
    }
    return out;
}

}  // namespace

const QStringList &PostingGridRows::claimColumns()
{
    static const QStringList c = columns(
        {"PatientControl", "Status", "PostingReason", "ClaimStatusDescription", "TotalChargeAmount", "TotalPaymentAmount",
         "PatientResponsibility", "PatientLastName", "PatientFirstName", "PatientMiddleName", "PatientIDQual", "PatientID",
         "PayerClaimControl", "ClaimStatus", "ClmSeq", "ClaimIndicatorCode", "InsuredLastName", "InsuredFirstName",
         "InsuredMiddleName", "InsuredIDQual", "InsuredID", "InsuredLastNameC", "InsuredFirstNameC", "InsuredMiddleNameC",
         "InsuredIDC", "ProviderLastName", "ProviderFirstName", "ProviderIDQual", "ProviderID", "CrossOverCarrierName",
         "CrossOverCarrierIDQual", "CrossOverCarrierID", "PriorityPayerName", "PriorityPayerIDQual", "PriorityPayerID", "ID2100"});
    return c;
}

const QStringList &PostingGridRows::lineColumns()
{
    static const QStringList c = columns(
        {"Status", "PostingReason", "Apply", "DateFrom", "DateTo", "ProcedureCode", "Mod1", "Mod2", "ChargeAmount",
         "AllowedAmount", "PaymentAmount", "AmountToApply", "Mod3", "Mod4", "Description", "ProcedureQual", "Quantity",
         "ProcedureCode1", "ProcedureQual1", "RevenueCode", "Mod11", "Mod21", "Mod31", "Mod41", "Description1", "Quantity1",
         "Charge_EntryNumber", "Payment_EntryNumber", "ID2100", "ID2110"});
    return c;
}

const QStringList &PostingGridRows::adjustmentColumns()
{
    static const QStringList c = columns({"Status", "PostingReason", "Apply", "AdjustmentAmount", "GroupCode", "ReasonCode",
                                          "Description", "Quantity", "ID2100", "ID2110", "Adjustment_EntryNumber",
                                          "InsuranceCode", "AmountToApply"});
    return c;
}

const QStringList &PostingGridRows::remarkColumns()
{
    static const QStringList c = columns({"RemarkCode", "Description", "InsuranceCode", "ID2100", "ID2110", "Qualifier"});
    return c;
}

std::vector<PostingGridRows::Claim> PostingGridRows::read(platform::db::Connection &work)
{
    std::vector<Claim> claims;
    QHash<int, std::size_t> claimAt;
    for (auto &[key, values] : rows(work, "ERA2100", claimColumns(), "\"ID2100\"")) {
        claimAt.insert(key.first, claims.size());
        claims.push_back({values, {}});
    }
    QHash<QPair<int, int>, Line *> lineAt;
    for (auto &[key, values] : rows(work, "ERA2110", lineColumns(), "\"ID2100\", \"ID2110\"")) {
        const auto c = claimAt.constFind(key.first);
        if (c != claimAt.cend())
            claims[*c].lines.push_back({values, {}, {}});
    }
    for (Claim &c : claims) {
        for (Line &l : c.lines)
            lineAt.insert({l.values.at(lineColumns().indexOf(QStringLiteral("ID2100"))).toInt(),
                           l.values.at(lineColumns().indexOf(QStringLiteral("ID2110"))).toInt()},
                          &l);
    }
    for (auto &[key, values] : rows(work, "CAS2110", adjustmentColumns(), "\"ID2100\", \"ID2110\"")) {
        if (Line *l = lineAt.value(key))
            l->adjustments.push_back(values);
    }
    for (auto &[key, values] : rows(work, "LQ", remarkColumns(), "\"ID2100\", \"ID2110\"")) {
        if (Line *l = lineAt.value(key))
            l->remarks.push_back(values);
    }
    return claims;
}
