#include "claims/loops/LoopWritersForBuild.h"

#include "claims/loops/InstitutionalLoopWriters.h"
#include "claims/loops/ProfessionalLoopWriters.h"

std::unique_ptr<LoopWriters> makeLoopWriters(const BuildState &state)
{
    if (state.institutional())
        return std::make_unique<InstitutionalLoopWriters>(state);
    return std::make_unique<ProfessionalLoopWriters>(state);
}
