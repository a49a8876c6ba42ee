#include "claims/builder/ClaimsLeftOut.h"

namespace claimsleftout {

bool waitsForPrimaryAnswer(const Row &row, bool secondary)
{
    // A claim whose case or patient row is gone waits for nothing: its row is what is missing.
    return secondary && row.integer(QStringLiteral("PrimaryAnswerFound")) == 0
        && !row.isNull(QStringLiteral("CaseFound")) && !row.isNull(QStringLiteral("PatientFound"));
}

QString reasonNotSelected(const Row &row, bool secondary)
{
    const auto missing = [&row](const char *column) { return row.isNull(QLatin1String(column)); };
    const QString policy = secondary ? QStringLiteral("2") : QStringLiteral("1");
    if (waitsForPrimaryAnswer(row, secondary))
        return QStringLiteral("it is waiting for its primary payer's answer");
    // A chart without its patient row has no case either: the patient is what is missing.
    if (missing("PatientFound"))
        return QStringLiteral("its patient row is missing");
    if (missing("CaseFound"))
        return QStringLiteral("its case row (case %1) is missing").arg(row.text(QStringLiteral("Case Number")));
    const QString insured = row.text(QStringLiteral("Insured"));
    if (insured.isEmpty())
        return QStringLiteral("its case names no insured for insurance %1").arg(policy);
    if (missing("InsuredFound"))
        return QStringLiteral("the patient row of its insured (chart %1) is missing").arg(insured);
    const QString carrier = row.text(QStringLiteral("Carrier"));
    if (carrier.isEmpty())
        return QStringLiteral("it names no insurance carrier %1").arg(policy);
    if (missing("CarrierFound"))
        return QStringLiteral("its insurance carrier %1 is not in the insurance list").arg(carrier);
    if (row.integer(QStringLiteral("PayerIdFound")) == 0)
        return QStringLiteral("its insurance carrier %1 has no payer ID").arg(carrier);
    const QString provider = row.text(QStringLiteral("Provider"));
    if (provider.isEmpty())
        return QStringLiteral("it names no provider");
    if (missing("ProviderFound"))
        return QStringLiteral("its provider row (%1) is missing").arg(provider);
    return QStringLiteral("the claim selection did not reach it");
}

}  // namespace claimsleftout
