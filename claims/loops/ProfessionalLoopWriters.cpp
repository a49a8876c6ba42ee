#include "claims/loops/ProfessionalLoopWriters.h"

ProfessionalLoopWriters::ProfessionalLoopWriters(const BuildState &)
{
}

void ProfessionalLoopWriters::writeBillingProvider(BuildState &, const CurrentRows &)
{
}

void ProfessionalLoopWriters::writeClaim(BuildState &, const CurrentRows &, const Row &)
{
}
