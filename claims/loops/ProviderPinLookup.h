#pragma once

#include "claims/builder/Row.h"
#include "core/data/ClaimLookups.h"

#include <QString>

// A provider's legacy identifiers for one payer, as the loops of the older data layouts write them.
struct ProviderIds {
    QString pin;
    QString groupId;
    QString pinQualifier;
    QString groupQualifier;
    Row pins;       // the provider's MWPINS row for the carrier; its columns read as empty when there is none
    Row provider;   // the provider's MWPHY row, for the loops that read further columns of it

    bool hasGroupId() const { return !groupId.isEmpty(); }
};

// The legacy PIN and group ID of a provider for a payer: the provider's PIN row for the carrier
// (MWPINS), or when that holds neither a PIN nor a group ID, the provider's own PINs for the payer's
// insurance type (MWPHY). A loop ("2010AA", "2420A", "2330E") then drops an ID whose qualifier it
// does not accept.
class ProviderPinLookup {
public:
    ProviderPinLookup(ClaimLookups &lookups, bool institutional, bool secondary)
        : lookups_(lookups), institutional_(institutional), secondary_(secondary)
    {
    }

    // For the billed payer: `payer` holds its carrier code ("InsuranceCarrier") and its "Type".
    ProviderIds GetProviderID(const QString &provider, const QString &loop, const Row &payer);
    // For the claim's other payer: its carrier code comes from `claim` ("Insurance Carrier 2" on a
    // primary run, "Insurance Carrier 1" on a secondary one), its "Type" from `otherPayer` (MWINS).
    ProviderIds GetProviderID2(const QString &provider, const QString &loop, const Row &claim, const Row &otherPayer);

private:
    ProviderIds open(const QString &provider, const QString &carrier);

    ClaimLookups &lookups_;
    bool institutional_;
    bool secondary_;
};
