#pragma once

#include <QString>

struct ClaimPass;

// The other payer of a claim (loops 2320, 2330A, 2330B and, for the older data layouts, the other
// payer's provider: 2330E of the professional guide, 2330D of the institutional one): the
// secondary carrier of a crossover claim in a primary run (Build2320_1, professional and
// institutional), or the primary carrier with its adjudication amounts in a secondary run
// (Build2320_2 professional, Build2320_2i institutional). Nothing is written when the claim's other
// carrier has no MWINS row.
namespace otherpayerloops {

void Build2320_1(ClaimPass &pass);
void Build2320_2(ClaimPass &pass);
void Build2320_2i(ClaimPass &pass);

// SBR02 of the other subscriber's relationship.
QString otherRelationshipCode(const QString &relationship);
// SBR09 of the other payer's insurance type.
QString otherFilingIndicator(const QString &type);

}  // namespace otherpayerloops
