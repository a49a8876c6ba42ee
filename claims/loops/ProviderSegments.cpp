#include "claims/loops/ProviderSegments.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/loops/UsStates.h"
#include "x12/TextFilters.h"
#include "x12/X12Value.h"

using namespace ansisegments;

namespace providerloops {

const QString kProviderQualifiers = QStringLiteral(";0B;1B;1C;1D;1G;1H;EI;G2;LU;N5;SY;X5;");
const QString kFacilityQualifiers = QStringLiteral(";0B;1A;1B;1C;1D;1G;1H;G2;LU;N5;TJ;X4;X5;");

const QString &facilityQualifiers(const BuildState &state)
{
    static const QString institutional = QStringLiteral(";0B;1A;1B;1C;1D;1G;1H;G2;LU;N5;X4;X5;");
    return state.institutional() ? institutional : kFacilityQualifiers;
}

const QString kBillingQualifiers = QStringLiteral(";0B;1A;1B;1C;1D;1G;1H;1J;B3;BQ;EI;FH;G2;G5;LU;SY;U3;X5;");

namespace {

QString semicolons(const QString &code)
{
    return QLatin1Char(';') + code + QLatin1Char(';');
}

}  // namespace

bool listed(const QString &list, const QString &payerId)
{
    return !payerId.isEmpty() && list.contains(semicolons(payerId));
}

bool isPartOf(const QString &part, const QString &text)
{
    return !part.isEmpty() && text.contains(part);
}

bool isListEntry(const QString &qualifier, const QString &list)
{
    return !qualifier.isEmpty() && list.contains(semicolons(qualifier));
}

bool isValidTaxonomy(const QString &code)
{
    return code.size() == 10 && code.at(9) == QLatin1Char('X');
}

QString taxNumber(const QString &value)
{
    return x12::AlphaNumOnly(value, true);
}

QString taxonomyOrSpecialty(const QString &taxonomy, const QString &specialty)
{
    if (taxonomy.size() == 10)
        return taxonomy;
    return QString::fromStdString(x12::SpecialtyToTaxonomy(specialty.toStdString()));
}

bool Identification::present() const
{
    return !x12::StripX12Delimiters(code).isEmpty();
}

Identification npiOrTaxId(const QString &npi, bool employerId, const QString &taxId)
{
    if (hasNpi(npi))
        return {QStringLiteral("XX"), npi};
    return {employerId ? QStringLiteral("24") : QStringLiteral("34"), taxNumber(taxId)};
}

Identification npiOrTaxId(const Row &provider)
{
    return npiOrTaxId(provider.text(QStringLiteral("National Provider Identifier")),
                      provider.flag(QStringLiteral("Federal Tax ID Indicator")),
                      provider.text(QStringLiteral("SSN or Fed Tax ID")));
}

Identification npiOnly(const QString &npi)
{
    return hasNpi(npi) ? Identification{QStringLiteral("XX"), npi} : Identification{};
}

Identification ruleIdentification(const Row &rule)
{
    if (!rule.text(QStringLiteral("NPI")).isEmpty())
        return {QStringLiteral("XX"), rule.text(QStringLiteral("NPI"))};
    if (!rule.text(QStringLiteral("Tax ID")).isEmpty())
        return {QStringLiteral("24"), rule.text(QStringLiteral("Tax ID"))};
    return {QStringLiteral("34"), rule.text(QStringLiteral("SSN"))};
}

Name personName(const Row &row)
{
    return {QStringLiteral("1"), row.text(QStringLiteral("Last Name")), row.text(QStringLiteral("First Name")),
            row.text(QStringLiteral("Middle Initial"))};
}

Name organisationName(const Row &row)
{
    return {QStringLiteral("2"),
            row.text(QStringLiteral("First Name")) + QLatin1Char(' ') + row.text(QStringLiteral("Last Name")), {}, {}};
}

void writeNM1(BuildState &state, const QString &entityCode, const Name &name, const Identification &id)
{
    state.write(MakeNM1(entityCode, name.entityType, name.last, name.first, name.middle, id.qualifier, id.code));
}

void writeAddress(BuildState &state, const QString &street1, const QString &street2, const QString &city,
                  const QString &stateCode, const QString &zip)
{
    state.write(MakeN3(street1, street2));
    state.write(MakeN4(city, stateCode.toUpper(), zip, ""));
}

void writeRef(BuildState &state, const QString &qualifier, const QString &value)
{
    if (!value.isEmpty())
        state.write(MakeREF(qualifier, value));
}

void writeTaxonomy(BuildState &state, const QString &providerCode, const QString &taxonomy)
{
    if (taxonomy.size() == 10)
        state.write(MakePRV(providerCode, taxonomy, "ZZ"));
}

void checkStreet(BuildState &state, const QString &street1, const QString &street2, const QString &message)
{
    if (x12::AlphaNumOnly(street1 + street2).isEmpty())
        state.addErrorOnce(message);
}

void checkCityStateZip(BuildState &state, const QString &/*city*/, const QString &stateCode, const QString &zip,
                       const QString &message, const QString &invalidMessage)
{
    if (stateCode.trimmed().isEmpty()) {
        state.addErrorOnce(message);
        return;
    }
    // The state and the ZIP code as N4 writes them (full-width "ＴＸ" is "TX").
    const QString writtenState = QString::fromStdString(x12::Value(stateCode).str()).trimmed();
    const std::string written = x12::AlphaNumOnly(x12::Value(zip).str());
    QString fault;
    if (!::isUsState(writtenState))
        fault = QStringLiteral("the State \"%1\" is not a US state code").arg(stateCode);
    else if (x12::DigitsOnly(written).size() != written.size())
        fault = QStringLiteral("the Zip Code \"%1\" is not a ZIP code of 5 or 9 digits").arg(zip);
    if (fault.isEmpty())
        return;
    const QString &said = invalidMessage.isEmpty() ? message : invalidMessage;
    state.addErrorOnce((said.endsWith(QLatin1Char('.')) ? said.chopped(1) : said) + QStringLiteral(": ") + fault
                       + QLatin1Char('.'));
}

void reportQualifier(BuildState &state, const QString &owner, const QString &qualifier)
{
    state.addErrorOnce(owner + QStringLiteral(" has a legacy identifier with the qualifier \"") + qualifier
                       + QStringLiteral("\", which is not a reference qualifier the receiver accepts."));
}

void writeLegacyIds(BuildState &state, const Row &rule, int count, LegacyFilter filter, const QString &list,
                    const QString &codes, const QString &owner)
{
    for (int slot = 1; slot <= count; ++slot) {
        const QString id = rule.text(QStringLiteral("Legacy %1").arg(slot));
        const QString stored = rule.text(QStringLiteral("Legacy Qualifier %1").arg(slot));
        const QString qualifier = stored.toUpper();
        if (id.isEmpty())
            continue;
        bool passes = false;
        switch (filter) {
        case LegacyFilter::List:
            passes = isPartOf(qualifier, list);
            break;
        case LegacyFilter::LuOnly:
            passes = isPartOf(qualifier, QStringLiteral("LU"));
            break;
        case LegacyFilter::AsStored:
            passes = !stored.isEmpty();
            break;
        }
        if (!passes)
            continue;
        if (!isListEntry(qualifier, codes))
            reportQualifier(state, owner, qualifier);
        state.write(MakeREF(filter == LegacyFilter::AsStored ? stored : qualifier, id));
    }
}

}  // namespace providerloops
