/*
 * Runs the institutional loops of a build: the billing provider, and for each claim the subscriber
 * and patient, the claim segments and the service lines. One object keeps the row store, the
 * provider loops and the diagnosis table from claim to claim, while a fresh ClaimPass carries one
 * claim's values from step to step. The steps in writeClaim() depend on what earlier ones put into
 * that pass, so their order must stay.
 */
#include "claims/loops/InstitutionalLoopWriters.h"

#include "claims/loops/ClaimPass.h"
#include "claims/loops/InstitutionalClaimLoop.h"
#include "claims/loops/InstitutionalServiceLines.h"
#include "claims/loops/InstitutionalSubscriberLoops.h"
#include "claims/loops/ServiceLines.h"
#include "core/data/TdmQuery.h"

#include <stdexcept>

namespace {

TdmQuery &dataModule(const BuildState &state)
{
    if (!state.dm)
        throw std::invalid_argument("the institutional loop writers need the build's data module");
    return *state.dm;
}

}  // namespace

// dm_ must stay the first member declared, because the others are built from it; dataModule()
// throws on a null pointer before that happens.
InstitutionalLoopWriters::InstitutionalLoopWriters(const BuildState &state)
    : dm_(dataModule(state)), providers_(dm_), store_(dm_.connDatapath), segment_(dm_)
{
}

// The table is read for the first claim that gets this far and then reused.
const diagnosisslots::DiagnosisTable &InstitutionalLoopWriters::diagnoses()
{
    if (!diagnoses_)
        diagnoses_ = diagnosisslots::readDiagnosisTable(dm_);
    return *diagnoses_;
}

void InstitutionalLoopWriters::writeBillingProvider(BuildState &state, const CurrentRows &rows)
{
    // The institutional file bills by the facility: the group-billing flag the builders hand back
    // is not used by its claims.
    const BillingProviderResult result = providers_.writeBillingProvider(state, rows);
    result.storeIn(state);
}

void InstitutionalLoopWriters::writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    ClaimPass pass{state, rows, claim, dm_, providers_, store_};
    institutionalsubscriber::prepareClaim(pass);
    pass.charges = store_.serviceLines(claim.integer(QStringLiteral("Claim Number")), state.secondary());
    if (servicelines::leaveOutNegativeCharges(pass))
        return;
    institutionalsubscriber::writeSubscriberAndPatient(pass);
    InstitutionalClaimLoop(segment_, diagnoses()).write(pass);
    institutionallines::writeServiceLines(pass);
}
