#include "claims/loops/ProfessionalLoopWriters.h"

#include "claims/loops/ClaimPass.h"
#include "claims/loops/ServiceLines.h"
#include "claims/loops/SubscriberLoops.h"
#include "core/data/TdmQuery.h"

#include <stdexcept>

namespace {

TdmQuery &dataModule(const BuildState &state)
{
    if (!state.dm)
        throw std::invalid_argument("the professional loop writers need the build's data module");
    return *state.dm;
}

}  // namespace

ProfessionalLoopWriters::ProfessionalLoopWriters(const BuildState &state)
    : dm_(dataModule(state)), providers_(dm_), store_(dm_.connDatapath), segment_(dm_)
{
}

const ProfessionalClaimLoop::DiagnosisTable &ProfessionalLoopWriters::diagnoses()
{
    if (!diagnoses_)
        diagnoses_ = diagnosisslots::readDiagnosisTable(dm_);
    return *diagnoses_;
}

void ProfessionalLoopWriters::writeBillingProvider(BuildState &state, const CurrentRows &rows)
{
    const BillingProviderResult result = providers_.writeBillingProvider(state, rows);
    result.storeIn(state);
}

void ProfessionalLoopWriters::writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    ClaimPass pass{state, rows, claim, dm_, providers_, store_};
    subscriberloops::prepareClaim(pass);
    pass.charges = store_.serviceLines(claim.integer(QStringLiteral("Claim Number")), state.secondary());
    if (servicelines::leaveOutNegativeCharges(pass))
        return;
    subscriberloops::writeSubscriberAndPatient(pass);
    ProfessionalClaimLoop(segment_, diagnoses()).write(pass);
    servicelines::writeServiceLines(pass);
}
