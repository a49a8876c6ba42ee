#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/LoopWriters.h"
#include "claims/builder/Row.h"
#include "platform/Money.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class TdmQuery;
class ProviderLoops;
class ClaimRowStore;
namespace institutionalsubscriber {
struct PayerLoop;
}

// One pass of the professional claim loop: the build, the batch's rows and the claim row, with what
// the subscriber level settles for the later loops of the same claim (facility code, group and
// policy number, the other payer's row, the ambulance custom row) and what the claim segment leaves
// open (the totals and the place of service). Lives for one claim.
struct ClaimPass {
    ClaimPass(BuildState &s, const CurrentRows &r, const Row &c, TdmQuery &d, ProviderLoops &pl, ClaimRowStore &st)
        : state(s), rows(r), claim(c), dm(d), providers(pl), store(st)
    {
    }

    BuildState &state;
    const CurrentRows &rows;
    const Row &claim;
    TdmQuery &dm;
    ProviderLoops &providers;
    ClaimRowStore &store;

    // ---- settled before the subscriber level
    QString FacilityCode;
    std::optional<Row> otherPayer;   // qryPrimInsurance: the claim's other carrier (MWINS), if it exists
    std::optional<Row> customData;   // qryCustomData: the ambulance custom row, when ambulance data are used
    std::optional<Row> ub;           // institutional: qryUBF, the claim's UB row (MWUBF of its chart and case)
    institutionalsubscriber::PayerLoop *payerLoop = nullptr;   // institutional: the payer loop last written
    int subscriberHL = 0;
    QString groupNumber;
    QString policyNumber;
    bool patientIsSubscriber = false;

    // ---- left by loop 2300: the diagnosis codes HI carries, by position 1 to 8 (empty where none)
    std::array<QString, 8> diagnoses;

    // ---- left by the claim segment
    platform::Money totalAmount;     // totalamt of the claim's charges (CLM02)
    platform::Money totalAllowed;    // totalAllowed of the claim's charges
    QString placeOfService;          // the claim's place of service (qryPlaceOfService)

    // ---- the claim's charges billed to the run's insurance, read once for CLM and the lines
    std::vector<Row> charges;

    const Row &payer() const { return rows.payer; }
    const Row &provider() const { return rows.provider; }
    int dataVersion() const { return state.dataVersion; }
    bool secondary() const { return state.secondary(); }
    QString claimNumber() const { return claim.text(QStringLiteral("Claim Number")); }
    QString chartNumber() const { return claim.text(QStringLiteral("Chart Number")); }
    QString caseNumber() const { return claim.text(QStringLiteral("Case Number")); }
    // The claim as the build messages name it: "Claim 6 (chart AAA01)".
    QString claimLabel() const { return QStringLiteral("Claim %1 (chart %2)").arg(claimNumber(), chartNumber()); }
    // The payer's ID column of the data version: "PrimaryClaimsPayerID" from 27, "EMC Payor Number" below.
    QString payerIdColumn(const Row &insurance) const
    {
        return insurance.text(dataVersion() >= 27 ? QStringLiteral("PrimaryClaimsPayerID")
                                                  : QStringLiteral("EMC Payor Number"));
    }
};

// A value is on a ";"-separated list text when it occurs in it as a substring; an empty value never does.
inline bool occursIn(const QString &value, const QString &list)
{
    return !value.isEmpty() && list.contains(value);
}
