/*
 * Holds the steps and tests that several provider loops have in common, so that each loop writer
 * only decides which of them to call and in what order. The write functions add segments to the
 * BuildState they are handed, and the checks add errors to it; neither kind returns a result, so a
 * loop goes on after a failed check. Nothing is kept between calls: what differs between builds
 * comes from the state's options, clearing house and data version.
 */
#include "claims/loops/ClaimProviderParts.h"

#include "claims/loops/ProviderSegments.h"

using namespace providerloops;

namespace claimprovider {

void checkNpiOnly(BuildState &state, const QString &npi)
{
    // Only reports: the caller still writes its NM1 segment afterwards.
    if (state.options.npiOnly && !hasNpi(npi))
        state.addError(QStringLiteral("The Provider does not have a NPI. It is required when sending NPI only claims."));
}

void writeUpinAndLicense(BuildState &state, const Row &provider, const QString &payerType)
{
    const QString license = provider.text(QStringLiteral("License Number"));
    // NPI-only mode leaves before the UPIN line, so a Medicaid or commercial payer gets neither
    // number here.
    if (state.options.npiOnly) {
        if (payerType == QLatin1String("Worker's Comp"))
            writeRef(state, QStringLiteral("0B"), license);
        return;
    }
    if (payerType != QLatin1String("Medicaid"))
        writeRef(state, QStringLiteral("1G"), provider.text(QStringLiteral("UPIN")));
    writeRef(state, QStringLiteral("0B"), license);
}

void writeTaxIdRef(BuildState &state, const Row &provider)
{
    writeRef(state, provider.flag(QStringLiteral("Federal Tax ID Indicator")) ? QStringLiteral("EI") : QStringLiteral("SY"),
             taxNumber(provider.text(QStringLiteral("SSN or Fed Tax ID"))));
}

void checkIdentified(BuildState &state, bool identified, const QString &who, const QString &code, const QString &loop)
{
    // The text carries the code and the loop, so one provider missing its identifiers in 2310B and
    // in 2310C gives two different messages.
    if (!identified)
        state.addErrorOnce(QStringLiteral("The ") + who + QStringLiteral(" (") + code
                           + QStringLiteral(") has neither an NPI nor a tax ID to identify it in loop ") + loop
                           + QLatin1Char('.'));
}

QString referringOwner(const QString &code)
{
    // Also names primary care, supervising and other providers, whose identifiers come from the
    // same referring rules.
    return QStringLiteral("The Referring Provider (") + code + QLatin1Char(')');
}

QString facilityOwner(const QString &code)
{
    return QStringLiteral("The Facility (") + code + QLatin1Char(')');
}

void writeFacilityAddress(BuildState &state, const Row &fac)
{
    const QString code = fac.text(QStringLiteral("Code"));
    const QString street1 = fac.text(QStringLiteral("Street 1"));
    const QString street2 = fac.text(QStringLiteral("Street 2"));
    const QString city = fac.text(QStringLiteral("City"));
    const QString stateCode = fac.text(QStringLiteral("State"));
    const QString zip = fac.text(QStringLiteral("Zip Code"));
    // The address is written even when the checks below report it.
    writeAddress(state, street1, street2, city, stateCode, zip);
    checkStreet(state, street1, street2, code + QStringLiteral(" (Facility) has a blank street address."));
    checkCityStateZip(state, city, stateCode, zip, code + QStringLiteral(" (Facility) has a bad city state and zip code."));
}

void writeAttendingPin(BuildState &state, const QString &ProviderPIN, const QString &PINQualifier)
{
    if (ProviderPIN.isEmpty())
        return;
    // With NPI-only on, TMHP and "LU" write the PIN; TMHP with another qualifier does not.
    if (!state.options.npiOnly || (state.FCHouse == QLatin1String("TMHP") && PINQualifier == QLatin1String("LU")))
        writeRef(state, PINQualifier, ProviderPIN);
}

bool hasOperatingProvider(const BuildState &state, const Row &claim)
{
    // The claim rows of the layouts before data version 25 have no operating provider.
    if (!claim.has(QStringLiteral("Operating_Provider")) || claim.text(QStringLiteral("Operating_Provider")).isEmpty())
        return false;
    // Below version 25 a filled column is enough and the type is not consulted.
    if (state.dataVersion < 25)
        return true;
    const QString type = claim.text(QStringLiteral("Operating_Provider_Type"));
    return type.isEmpty() || type == QLatin1String("R");
}

bool hasOtherProvider(const Row &claim)
{
    if (!claim.has(QStringLiteral("Other_Provider")) || claim.text(QStringLiteral("Other_Provider")).isEmpty())
        return false;
    const QString type = claim.text(QStringLiteral("Other_Provider_Type"));
    return type.isEmpty() || type == QLatin1String("R");
}

}  // namespace claimprovider
