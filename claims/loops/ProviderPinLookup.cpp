#include "claims/loops/ProviderPinLookup.h"

namespace {

const QString kDefaultQualifier = QStringLiteral("G2");
// The qualifiers an other payer's IDs may carry.
const QString kOtherPayerQualifiers = QStringLiteral(";1B;1C;1D;EI;G2;LU;N5;");

// The provider's own PIN and group ID for one insurance type (MWPHY columns).
struct TypeFallback {
    const char *type;
    const char *pinColumn;
    const char *groupColumn;    // nullptr: no group ID for this type
    const char *qualifier;
    const char *institutionalQualifier;
    bool forOtherPayer;         // also used for the claim's other payer
};

const TypeFallback kFallbacks[] = {
    {"Medicare", "Medicare PIN", "Medicare Group ID", "1C", "1C", true},
    {"Blue Cross/Shield", "Blue Cross/Shield PIN", "BC/BS Group ID", "1B", "1A", true},
    {"Medicaid", "Medicaid PIN", "Medicaid Group ID", "1D", "1D", true},
    {"Champus", "Champus PIN", nullptr, "1H", "1H", false},
};

// The qualifiers a loop accepts for the PIN and for the group ID; an empty list accepts everything.
struct LoopFilter {
    const char *loop;
    const char *pinQualifiers;
    const char *groupQualifiers;
};

const LoopFilter kLoopFilters[] = {
    {"2010AA", ";0B;1B;1C;1D;1G;1H;EI;G2;LU;N5;SY;X5;", ";0B;1A;1B;1C;1D;1G;1H;1J;B3;BQ;EI;FH;G2;G5;LU;SY;U3;X5;"},
    {"2420A", ";0B;1B;1C;1D;1G;1H;EI;G2;LU;N5;SY;X5;", ""},
    {"2330E", ";1B;1C;1D;EI;G2;LU;N5;", ""},
};

// A qualifier is on a list when it is one of its entries; an empty qualifier never is.
bool onList(const QString &qualifier, const QString &list)
{
    return !qualifier.isEmpty() && list.contains(QLatin1Char(';') + qualifier + QLatin1Char(';'));
}

void applyLoopFilter(ProviderIds &ids, const QString &loop)
{
    for (const LoopFilter &filter : kLoopFilters) {
        if (loop != QLatin1String(filter.loop))
            continue;
        const QString pins = QLatin1String(filter.pinQualifiers);
        const QString groups = QLatin1String(filter.groupQualifiers);
        if (!onList(ids.pinQualifier, pins))
            ids.pin.clear();
        if (!groups.isEmpty() && !onList(ids.groupQualifier, groups))
            ids.groupId.clear();
    }
}

// Fills the IDs from the provider row for the payer's insurance type; a type without a fallback
// leaves them empty with "G2" qualifiers.
void takeFallback(ProviderIds &ids, const QString &type, bool institutional, bool otherPayer)
{
    for (const TypeFallback &fallback : kFallbacks) {
        if (type != QLatin1String(fallback.type) || (otherPayer && !fallback.forOtherPayer))
            continue;
        ids.pin = ids.provider.text(QLatin1String(fallback.pinColumn));
        ids.groupId = fallback.groupColumn ? ids.provider.text(QLatin1String(fallback.groupColumn)) : QString();
        ids.pinQualifier = QLatin1String(institutional ? fallback.institutionalQualifier : fallback.qualifier);
        ids.groupQualifier = ids.pinQualifier;
        return;
    }
}

bool pinRowHoldsIds(const ProviderIds &ids)
{
    return !ids.pins.text(QStringLiteral("Pin Number")).isEmpty() || !ids.pins.text(QStringLiteral("Group ID")).isEmpty();
}

}  // namespace

ProviderIds ProviderPinLookup::open(const QString &provider, const QString &carrier)
{
    ProviderIds ids;
    platform::db::Query pins = lookups_.qryPins(provider, carrier);
    pins.next();
    ids.pins = Row::current(pins);
    platform::db::Query phy = lookups_.qryProvider2(provider);
    phy.next();
    ids.provider = Row::current(phy);
    ids.pinQualifier = kDefaultQualifier;
    ids.groupQualifier = kDefaultQualifier;
    return ids;
}

ProviderIds ProviderPinLookup::GetProviderID(const QString &provider, const QString &loop, const Row &payer)
{
    ProviderIds ids = open(provider, payer.text(QStringLiteral("InsuranceCarrier")));
    if (pinRowHoldsIds(ids)) {
        ids.pin = ids.pins.text(QStringLiteral("Pin Number"));
        ids.groupId = ids.pins.text(QStringLiteral("Group ID"));
        ids.pinQualifier = ids.pins.text(QStringLiteral("Pin_Qualifier"));
        ids.groupQualifier = ids.pins.text(QStringLiteral("Group_Qualifier"));
    } else {
        takeFallback(ids, payer.text(QStringLiteral("Type")), institutional_, false);
    }
    applyLoopFilter(ids, loop);
    return ids;
}

ProviderIds ProviderPinLookup::GetProviderID2(const QString &provider, const QString &loop, const Row &claim,
                                              const Row &otherPayer)
{
    const QString carrierColumn = secondary_ ? QStringLiteral("Insurance Carrier 1") : QStringLiteral("Insurance Carrier 2");
    ProviderIds ids = open(provider, claim.text(carrierColumn));
    if (pinRowHoldsIds(ids)) {
        ids.pin = ids.pins.text(QStringLiteral("Pin Number"));
        ids.groupId = ids.pins.text(QStringLiteral("Group ID"));
        // An empty qualifier keeps "G2"; one the other payer's loops do not know becomes "G2".
        for (auto [qualifier, column] : {std::pair{&ids.pinQualifier, "Pin_Qualifier"},
                                         std::pair{&ids.groupQualifier, "Group_Qualifier"}}) {
            const QString stored = ids.pins.text(QLatin1String(column));
            *qualifier = onList(stored, kOtherPayerQualifiers) ? stored : kDefaultQualifier;
        }
    } else {
        takeFallback(ids, otherPayer.text(QStringLiteral("Type")), institutional_, true);
    }
    applyLoopFilter(ids, loop);
    return ids;
}
