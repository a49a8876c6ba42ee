#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/Era835.h"
#include "remittance/era/EraCodeRules.h"

#include <QString>

// Writes one remittance into the ERA working tables of its work folder (eraworkschema). Every claim,
// line and line adjustment starts "Can not be posted" with no reason, lines and line adjustments are
// not yet marked to apply, and each amount to apply is the amount remitted; the review decides later.
// `insuranceCode` is the practice's insurance carrier chosen for the remittance.
class EraWorkTables {
public:
    explicit EraWorkTables(platform::db::Connection &folder) : folder_(folder) {}

    // Inserts the rows; the caller holds the transaction. Throws platform::db::Error.
    void write(const Era835Remittance &remittance, const EraCodePlan &codes, const QString &insuranceCode);

private:
    platform::db::Connection &folder_;
};
