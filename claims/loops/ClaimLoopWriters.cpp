#include "claims/loops/ClaimLoopWriters.h"

#include "claims/loops/ClaimPass.h"
#include "claims/loops/InstitutionalClaimLoop.h"
#include "claims/loops/InstitutionalServiceLines.h"
#include "claims/loops/InstitutionalSubscriberLoops.h"
#include "claims/loops/ProfessionalClaimLoop.h"
#include "claims/loops/ServiceLines.h"
#include "claims/loops/SubscriberLoops.h"
#include "core/data/TdmQuery.h"

#include <stdexcept>
#include <string>

const ClaimLoopKind ProfessionalLoops{
    "professional",
    50,
    &subscriberloops::prepareClaim,
    &subscriberloops::writeSubscriberAndPatient,
    [](ClaimPass &pass, ClaimSegment &segment, const diagnosisslots::DiagnosisTable &diagnoses) {
        ProfessionalClaimLoop(segment, diagnoses).write(pass);
    },
    &servicelines::writeServiceLines,
};

const ClaimLoopKind InstitutionalLoops{
    "institutional",
    999,
    &institutionalsubscriber::prepareClaim,
    &institutionalsubscriber::writeSubscriberAndPatient,
    [](ClaimPass &pass, ClaimSegment &segment, const diagnosisslots::DiagnosisTable &diagnoses) {
        InstitutionalClaimLoop(segment, diagnoses).write(pass);
    },
    &institutionallines::writeServiceLines,
};

namespace {

TdmQuery &dataModule(const BuildState &state, const ClaimLoopKind &kind)
{
    if (!state.dm)
        throw std::invalid_argument(std::string("the ") + kind.name + " loop writers need the build's data module");
    return *state.dm;
}

}  // namespace

ClaimLoopWriters::ClaimLoopWriters(const BuildState &state, const ClaimLoopKind &kind)
    : kind_(kind), dm_(dataModule(state, kind)), providers_(dm_), store_(dm_.connDatapath), segment_(dm_)
{
}

const diagnosisslots::DiagnosisTable &ClaimLoopWriters::diagnoses()
{
    if (!diagnoses_)
        diagnoses_ = diagnosisslots::readDiagnosisTable(dm_);
    return *diagnoses_;
}

void ClaimLoopWriters::writeBillingProvider(BuildState &state, const CurrentRows &rows)
{
    // The institutional file bills by the facility: the group-billing flag handed back is used by
    // the professional claims alone.
    const BillingProviderResult result = providers_.writeBillingProvider(state, rows);
    result.storeIn(state);
}

void ClaimLoopWriters::expectClaims(const std::vector<Row> &claims)
{
    std::vector<ClaimRowStore::ExpectedClaim> expected;
    expected.reserve(claims.size());
    for (const Row &claim : claims)
        expected.push_back({claim.integer(QStringLiteral("Claim Number")), claim});
    store_.expectClaims(std::move(expected));
}

void ClaimLoopWriters::writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim)
{
    ClaimPass pass{state, rows, claim, dm_, providers_, store_};
    pass.payerLoop = &payerLoop_;
    kind_.prepareClaim(pass);
    pass.charges = store_.serviceLines(claim.integer(QStringLiteral("Claim Number")), state.secondary());
    if (servicelines::leaveOutNegativeCharges(pass)
        || servicelines::leaveOutTooManyLines(pass, kind_.name, kind_.maxServiceLines))
        return;
    kind_.writeSubscriberAndPatient(pass);
    kind_.writeClaimLoop(pass, segment_, diagnoses());
    kind_.writeServiceLines(pass);
}
