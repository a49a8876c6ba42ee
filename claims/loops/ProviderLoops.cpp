#include "claims/loops/ProviderLoops.h"

#include "core/data/TdmQuery.h"

ProviderLoops::ProviderLoops(TdmQuery &dm)
    : dm_(dm), rules_(dm.connDatapath), providerRule_(rules_.rule(-1)), practiceRule_(providerRule_)
{
}

ProviderPinLookup ProviderLoops::GetProviderIDs(const BuildState &state)
{
    return ProviderPinLookup(dm_.claims, state.institutional(), state.secondary());
}

ProviderIds ProviderLoops::GetProviderID(const BuildState &state, const CurrentRows &rows, const QString &provider,
                                         const QString &loop)
{
    return GetProviderIDs(state).GetProviderID(provider, loop, rows.payer);
}
