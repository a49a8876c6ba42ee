#pragma once

#include "claims/builder/LoopWriters.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/ClaimSegment.h"
#include "claims/loops/DiagnosisSlots.h"
#include "claims/loops/InstitutionalSubscriberLoops.h"
#include "claims/loops/ProviderLoops.h"

#include <cstddef>
#include <optional>

struct ClaimPass;

// What sets the loops of one claim type apart: the steps a claim pass takes in its own form.
struct ClaimLoopKind {
    const char *name;   // "professional", "institutional": for messages
    std::size_t maxServiceLines;   // the lines one claim may carry (LX01): 50 professional, 999 institutional
    // Settles what the subscriber level and the later loops need (facility, other payer, UB row).
    void (*prepareClaim)(ClaimPass &pass);
    // The subscriber and patient levels (2000B through 2010CA).
    void (*writeSubscriberAndPatient)(ClaimPass &pass);
    // Loop 2300 with its claim-level provider and other-payer loops.
    void (*writeClaimLoop)(ClaimPass &pass, ClaimSegment &segment, const diagnosisslots::DiagnosisTable &diagnoses);
    // The service (or revenue) lines with their line-level loops and the primary payer's adjudication.
    void (*writeServiceLines)(ClaimPass &pass);
};

// The professional (004010X098A1) loops: SubscriberLoops, ProfessionalClaimLoop, ServiceLines.
extern const ClaimLoopKind ProfessionalLoops;
// The institutional (004010X096A1) loops: InstitutionalSubscriberLoops (with payer 2010BC and
// responsible party 2010BD), InstitutionalClaimLoop (with 2310A-C, 2310E, and the other payer's
// provider 2330D of the older layouts), InstitutionalServiceLines (with the older layouts' attending
// provider 2420A).
extern const ClaimLoopKind InstitutionalLoops;

// The loops of a billing-provider batch of one claim type: the billing and pay-to provider loops
// once per billing provider; per claim the subscriber and patient levels, loop 2300 with its
// claim-level provider and other-payer loops, and the service lines, in the forms of the kind. The
// data version of the build picks the older (below 27) or newer forms of the provider loops.
class ClaimLoopWriters final : public LoopWriters {
public:
    ClaimLoopWriters(const BuildState &state, const ClaimLoopKind &kind);

    void writeBillingProvider(BuildState &state, const CurrentRows &rows) override;
    void writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim) override;
    void expectClaims(const std::vector<Row> &claims) override;

    const ClaimLoopKind &kind() const { return kind_; }

private:
    const diagnosisslots::DiagnosisTable &diagnoses();

    const ClaimLoopKind &kind_;
    TdmQuery &dm_;
    ProviderLoops providers_;
    ClaimRowStore store_;
    ClaimSegment segment_;
    std::optional<diagnosisslots::DiagnosisTable> diagnoses_;
    institutionalsubscriber::PayerLoop payerLoop_;
};
