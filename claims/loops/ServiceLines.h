#pragma once

#include "claims/builder/Row.h"

#include <QString>

struct ClaimPass;

// The service lines of a professional claim (loop 2400): one line per charge for which the billed
// insurance is responsible, with LX, SV1, the service date, quantity, measurements, contract, the
// line reference, the allowed amount, line notes and drug identification, the line-level provider
// loops (2420A, 2420E), and in a secondary run the primary payer's adjudication of the line (2430).
namespace servicelines {

void writeServiceLines(ClaimPass &pass);

// The diagnosis pointers of a charge: "1" to "4" for its flags 1 to 4, then from data version 25
// "5" to "8" for flags 5 to 8 whose diagnosis code the claim has, at most four in all.
QString diagnosisPointers(const ClaimPass &pass, const Row &line);

}  // namespace servicelines

// Loop 2430 of one line of a secondary claim: SVD with the primary payer's paid amount, the CAS
// adjustments, and the adjudication date.
namespace lineadjudication {

void writeLineAdjudication(ClaimPass &pass, const Row &line);

// The out-of-balance message of the data version.
QString outOfBalanceMessage(int dataVersion, const QString &chart, const QString &claim);

}  // namespace lineadjudication
