#pragma once

#include "claims/builder/LoopWriters.h"
#include "claims/loops/ClaimSegment.h"
#include "claims/loops/ProfessionalClaimLoop.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/ProviderLoops.h"

#include <optional>

// The loops of a professional (004010X098A1) billing-provider batch: the billing and pay-to
// provider loops once per billing provider; per claim the subscriber and patient levels, loop 2300
// with its claim-level provider and other-payer loops, and the service lines with their line-level
// provider loops and the primary payer's adjudication. The data version of the build picks the
// older (below 27) or newer forms of the provider loops.
class ProfessionalLoopWriters final : public LoopWriters {
public:
    explicit ProfessionalLoopWriters(const BuildState &state);

    void writeBillingProvider(BuildState &state, const CurrentRows &rows) override;
    void writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim) override;
    void expectClaims(const std::vector<int> &claims) override { store_.expectClaims(claims); }

private:
    const ProfessionalClaimLoop::DiagnosisTable &diagnoses();

    TdmQuery &dm_;
    ProviderLoops providers_;
    ClaimRowStore store_;
    ClaimSegment segment_;
    std::optional<ProfessionalClaimLoop::DiagnosisTable> diagnoses_;
};
