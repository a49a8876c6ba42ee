#pragma once

#include "claims/builder/LoopWriters.h"
#include "claims/loops/ClaimSegment.h"
#include "claims/loops/DiagnosisSlots.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/ProviderLoops.h"

#include <optional>

// The loops of an institutional (004010X096A1) billing-provider batch: the billing and pay-to
// provider loops once per billing provider; per claim the subscriber and patient levels, loop 2300
// with its claim-level provider (2310A-C, 2310E) and other-payer loops (2320, 2330A, 2330B and, for
// the older layouts, the other payer's provider 2330D), and the revenue lines with the older layouts'
// attending provider and the primary payer's adjudication. The data version of the build picks the
// older (below 27; the other provider below 26) or newer forms of the provider loops.
class InstitutionalLoopWriters final : public LoopWriters {
public:
    explicit InstitutionalLoopWriters(const BuildState &state);

    void writeBillingProvider(BuildState &state, const CurrentRows &rows) override;
    void writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim) override;
    void expectClaims(const std::vector<int> &claims) override { store_.expectClaims(claims); }

private:
    const diagnosisslots::DiagnosisTable &diagnoses();

    TdmQuery &dm_;
    ProviderLoops providers_;
    ClaimRowStore store_;
    ClaimSegment segment_;
    std::optional<diagnosisslots::DiagnosisTable> diagnoses_;
};
