#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/EraWorkRows.h"

#include <QString>

#include <optional>
#include <vector>

// The review's writes to one remittance's working tables (its work folder): the remittance's adjustment
// and remark rules, and the verdicts of claims, lines and line
// adjustments. The review reads them through EraWorkReader. Every value is a bound parameter. Throws
// platform::db::Error.
class EraReviewWorkStore {
public:
    explicit EraReviewWorkStore(platform::db::Connection &work) : work_(work) {}

    // Takes a default rule's code, note, primary flag and zero-payment flag (and, when given, its
    // reversal flag) into the carrier's rule for `pair` when that names no practice code yet.
    void takeAdjustmentDefault(const QString &carrier, const EraWorkAdjustmentPair &pair, const QString &adjustmentCode,
                               const QString &statementNote, bool apply, bool applyZeroPayment,
                               std::optional<bool> applyReversal = std::nullopt);
    // Forgets what the remittance's rules say (codes, notes, flags), as before any carrier's defaults
    // were taken in.
    void clearRules();
    void setRemarkZeroPayment(const QString &carrier, const EraWorkRemarkPair &pair, bool applyZeroPayment);

    // Writes the verdicts of the rows that differ between `before` (as read) and `after`. The caller
    // holds the transaction.
    void save(const std::vector<EraWorkClaim> &before, const std::vector<EraWorkClaim> &after);

private:
    platform::db::Connection &work_;
};
