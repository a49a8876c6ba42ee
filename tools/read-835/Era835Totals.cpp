#include "Era835Totals.h"

#include <QJsonDocument>
#include <QJsonObject>

using platform::Money;

void Era835Totals::add(const Era835Remittance &batch)
{
    if (batch.payment)
        payment_ = *batch.payment;
    claims_ += int(batch.claims.size());
    for (const Era2100Row &claim : batch.claims) {
        charged_ += claim.totalChargeAmount;
        paid_ += claim.totalPaymentAmount;
    }
    lines_ += int(batch.lines.size());
    for (const Era2110Row &line : batch.lines) {
        lineCharged_ += line.chargeAmount;
        linePaid_ += line.paymentAmount;
    }
    claimAdjustments_ += int(batch.claimAdjustments.size());
    for (const Era835Adjustment &a : batch.claimAdjustments)
        claimAdjusted_ += a.amount;
    lineAdjustments_ += int(batch.lineAdjustments.size());
    for (const Era835Adjustment &a : batch.lineAdjustments)
        lineAdjusted_ += a.amount;
    providerAdjustments_ += int(batch.providerAdjustments.size());
    for (const EraProviderAdjustmentRow &p : batch.providerAdjustments)
        providerAdjusted_ += p.amount;
}

QString ExactAmount(Money amount)
{
    QString text = amount.format(4);
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

QString Era835Totals::json(const QString &set) const
{
    // Keys in the order they are documented; QJsonObject would sort them.
    QString out = QStringLiteral("{\"set\": ") + QString::fromUtf8(QJsonDocument(QJsonObject{{"s", set}}).toJson(QJsonDocument::Compact)).mid(5).chopped(1);
    const auto count = [&](const char *key, int n) { out += QStringLiteral(", \"%1\": %2").arg(QLatin1String(key)).arg(n); };
    const auto money = [&](const char *key, Money m) {
        out += QStringLiteral(", \"%1\": \"%2\"").arg(QLatin1String(key), ExactAmount(m));
    };
    count("claims", claims_);
    count("lines", lines_);
    count("claim_adjustments", claimAdjustments_);
    count("line_adjustments", lineAdjustments_);
    count("provider_adjustments", providerAdjustments_);
    money("payment", payment_);
    money("charged", charged_);
    money("paid", paid_);
    money("line_charged", lineCharged_);
    money("line_paid", linePaid_);
    money("claim_adjusted", claimAdjusted_);
    money("line_adjusted", lineAdjusted_);
    money("provider_adjusted", providerAdjusted_);
    return out + QLatin1Char('}');
}
