#include "core/data/ClearinghouseCodeRule.h"

#include "core/routines/Corvessa.h"
#include "x12/TextFilters.h"

#include <utility>

namespace {

bool isOneOf(const QString &value, std::initializer_list<const char *> codes)
{
    for (const char *code : codes) {
        if (value == QLatin1String(code))
            return true;
    }
    return false;
}

}  // namespace

ClearinghouseCodeRule::ClearinghouseCodeRule(Identifiers identifiers, PhoneLookup phoneLookup)
    : identifiers_(std::move(identifiers)), phoneLookup_(std::move(phoneLookup))
{
    if (!phoneLookup_)
        phoneLookup_ = [](const QString &phone) { return corvessa::GetCHIDFromPhone(phone); };
}

QString ClearinghouseCodeRule::derive(const QString &extra1, const QString &dataPhone) const
{
    if (isOneOf(extra1, {"GATEWAYEDI", "ENS", "AVAILITY"}))
        return extra1;

    // Any non-empty piece of the TMHP text counts: the name itself or either interchange ID.
    const QString tmhpText = QStringLiteral("TMHP;") + identifiers_.tmhpProductionInterchangeId
        + QLatin1Char(';') + identifiers_.tmhpTestInterchangeId;
    if (!extra1.isEmpty() && tmhpText.contains(extra1))
        return QStringLiteral("TMHP");

    if (isOneOf(extra1, {"CAREVU", "REALMED"}))
        return extra1;
    if (extra1 == QLatin1String("P2PLINK")
        || (!identifiers_.p2plinkPhone.isEmpty() && extra1 == identifiers_.p2plinkPhone))
        return QStringLiteral("P2PLINK");
    if (isOneOf(extra1, {"GENERIC", "AMGP_TX"}))
        return QStringLiteral("GENERIC");
    if (isOneOf(extra1, {"ZIRMED", "INGENIX", "EMDEON", "PRACTICEINSIGHT", "TRAILBLAZER"}))
        return extra1;
    if (QStringLiteral(";00820;03302;").contains(QLatin1Char(';') + extra1 + QLatin1Char(';')))
        return QStringLiteral("GENERIC");

    if (!x12::AlphaNumOnly(dataPhone).isEmpty())
        return phoneLookup_(dataPhone);
    return {};
}
