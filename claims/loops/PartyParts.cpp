#include "claims/loops/PartyParts.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/RowText.h"
#include "claims/loops/UsStates.h"
#include "x12/TextFilters.h"

using namespace ansisegments;

namespace partyparts {

namespace {

const QString kForeignCountries = QStringLiteral(";MX;IT;");

QString countryCode(const QString &country)
{
    return occursIn(country.toUpper(), kForeignCountries) ? country.toUpper() : QString();
}

}  // namespace

Address addressOf(const Row &row, const char *prefix)
{
    const auto c = [&](const char *name) { return row.text(QLatin1String(prefix) + QLatin1String(name)); };
    return {c("Street1"), c("Street2"), c("City"), c("State"), c("ZipCode"), c("Country")};
}

void writeAddress(ClaimPass &p, const Address &a)
{
    p.state.write(MakeN3(a.street1, a.street2));
    p.state.write(MakeN4(a.city, a.state.toUpper(), a.zip, countryCode(a.country)));
}

void checkAddress(ClaimPass &p, const Address &a, const QString &chart, const QString &whose)
{
    if (x12::AlphaNumOnly(a.street1 + a.street2).isEmpty())
        p.state.addErrorOnce(chart + QStringLiteral(" has a blank street address in the %1's information.").arg(whose));
    if (x12::AlphaNumOnly(a.city + a.state + a.zip + a.country).isEmpty() || a.state.isEmpty()
        || (a.country == QLatin1String("USA") && !isUsState(a.state)))
        p.state.addErrorOnce(chart
                             + QStringLiteral(" has an invalid City, State, Zip Code in the %1's information.").arg(whose));
}

void reportNoDateOfBirth(ClaimPass &p, const QString &chart, bool patient)
{
    p.state.addErrorOnce((patient ? QStringLiteral("The patient ") : QStringLiteral("The Chart Number ")) + chart
                         + QStringLiteral(" does not have a Date of Birth."));
}

QString payerIdentifier(const ClaimPass &p, const QString &payerKey)
{
    const QString gatewayPhone = p.state.contractorGatewayPhone;
    if (!gatewayPhone.isEmpty() && x12::AlphaNumOnly(col(p.rows.ediReceiver, "Data Phone")) == gatewayPhone)
        return col(p.rows.receiver, "Extra 2") + payerKey;
    if (p.state.FCHouse == QLatin1String("TMHP"))
        return QStringLiteral("206958869S35Z");
    return payerKey;
}

}  // namespace partyparts
