#pragma once

#include "claims/builder/ClaimOptions.h"
#include "claims/builder/Row.h"

#include <QString>

#include <vector>

struct ClaimPass;

// The service lines of an institutional claim (loop 2400): one line per charge for which the billed
// insurance is responsible (on a bundle-code claim only the bundle-code charges, when there are
// any), with LX, SV2, the service date, the drug identification, for the older data layouts the
// line's attending provider (2420A), and in a secondary run the primary payer's adjudication (2430:
// SVD and its date).
namespace institutionallines {

void writeServiceLines(ClaimPass &pass);

// The bundle code of a claim billed to a payer of this type: Medicare's or Medicaid's default bundle
// code of the Claim Options; empty for every other payer or when none is set.
QString bundleCode(const ClaimOptions &options, const QString &payerType);
// The lines of a claim that are sent: on a bundle-code claim the charges whose procedure is the
// bundle code, or all charges when none is; otherwise all.
std::vector<Row> linesToSend(const std::vector<Row> &charges, const QString &bundleCode);

}  // namespace institutionallines
