#include "claims/loops/LoopWritersForBuild.h"

#include "claims/loops/ProfessionalLoopWriters.h"

namespace {

// Stands in for the institutional loops until they exist: the build reports that it cannot make the
// file instead of writing one without claims.
class UnbuiltInstitutionalLoops final : public LoopWriters {
public:
    void writeBillingProvider(BuildState &state, const CurrentRows &) override
    {
        state.addErrorOnce(QStringLiteral("Institutional claim files cannot be built yet. Send these claims as "
                                          "professional claims or on paper."));
    }
    void writeClaim(BuildState &, const CurrentRows &, const Row &) override {}
};

}  // namespace

std::unique_ptr<LoopWriters> makeLoopWriters(const BuildState &state)
{
    if (state.institutional())
        return std::make_unique<UnbuiltInstitutionalLoops>();
    return std::make_unique<ProfessionalLoopWriters>(state);
}
