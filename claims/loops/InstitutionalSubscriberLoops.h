#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct ClaimPass;

// The subscriber and patient levels of an institutional claim: the per-claim preparations (facility
// code, the other payer's row, the claim's UB row, the subscriber's HL number), then HL 22 with SBR,
// the subscriber (2010BA), the payer (2010BC of the institutional guide) and for one payer the
// responsible party (2010BD), and when the patient is not the subscriber HL 23 with PAT and the
// patient (2010CA).
namespace institutionalsubscriber {

// The payer loop (2010BC) last written: the claims of a batch share their payer, so its segments are
// made for the first claim and written again while the payer's values stay the same.
struct PayerLoop {
    QStringList values;   // what the segments were made of
    std::vector<std::string> segments;
};

void prepareClaim(ClaimPass &pass);
void writeSubscriberAndPatient(ClaimPass &pass);

// The payer key: "PrimaryClaimsPayerID" from data version 27, "EMC Payor Number" below.
QString payerKey(const ClaimPass &pass);
// SBR09 of the billed payer's insurance type.
QString claimFilingIndicator(const QString &type);
// PAT01 of an "Insured Relationship" text; empty for a relationship the institutional claim cannot send.
QString relationshipCode(const QString &relationship, const QString &clearinghouse);

}  // namespace institutionalsubscriber
