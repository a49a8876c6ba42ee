#pragma once

#include <QString>

struct ClaimPass;

// The subscriber and patient levels of a professional claim: the per-claim preparations (facility
// code, the other payer's row, the ambulance custom row, the subscriber's HL number), then HL 22 with
// SBR, the subscriber (2010BA), the payer (2010BB) and for one payer the responsible party, and when
// the patient is not the subscriber HL 23 with PAT and the patient (2010CA).
namespace subscriberloops {

void prepareClaim(ClaimPass &pass);
void writeSubscriberAndPatient(ClaimPass &pass);

// PAT01 of an "Insured Relationship" text (exact; "G8" for any other text).
QString relationshipCode(const QString &relationship);
// SBR09 of the billed payer's insurance type.
QString claimFilingIndicator(const QString &type);

}  // namespace subscriberloops
