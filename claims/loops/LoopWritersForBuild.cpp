/*
 * Builds a caller-owned ClaimLoopWriters, its loop set chosen by the state's claim type.
 */
#include "claims/loops/LoopWritersForBuild.h"

#include "claims/loops/ClaimLoopWriters.h"

std::unique_ptr<LoopWriters> makeLoopWriters(const BuildState &state)
{
    return std::make_unique<ClaimLoopWriters>(state, state.institutional() ? InstitutionalLoops : ProfessionalLoops);
}
