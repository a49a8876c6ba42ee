#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/Row.h"

#include <functional>
#include <memory>
#include <vector>

// The rows the envelope writer stands on when it hands over to the loop writers.
struct CurrentRows {
    const Row &ediReceiver;   // the run's own receiver row (MWECR of ReceiverCode)
    const Row &practice;      // the practice row (MWPRA)
    const Row &receiver;      // the receiver row of the transaction set
    const Row &payer;         // the payer (carrier code "InsuranceCarrier" and its MWINS columns)
    const Row &provider;      // the billing provider ("Provider" and its MWPHY columns)
};

// The loops inside a billing-provider batch, written by the professional or institutional loop
// writers for the data version: the billing (and pay-to) provider loops once per billing provider,
// then the subscriber, patient, claim and line loops once per claim. They write their segments
// through state.write(), report problems through state.addError(), take HL numbers from
// state.nextHierarchicalId() under state.billingProviderHL, record the batch and claim verification
// rows, and hand back the provider values the claims use (signature flag, PIN, group billing).
class LoopWriters {
public:
    virtual ~LoopWriters() = default;
    virtual void writeBillingProvider(BuildState &state, const CurrentRows &rows) = 0;
    virtual void writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim) = 0;
    // The claim rows of the batch about to be written, in the order writeClaim() will get them (each
    // claim once, those already written left out): the writers may read their rows together.
    virtual void expectClaims(const std::vector<Row> &claims) { (void)claims; }
};

// Makes the loop writers of a build from its state (claim type, sequence, data version).
using LoopWritersFactory = std::function<std::unique_ptr<LoopWriters>(const BuildState &state)>;
