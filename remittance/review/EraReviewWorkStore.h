#pragma once

#include "platform/db/Connection.h"
#include "remittance/review/EraReviewRows.h"

#include <QString>

#include <optional>
#include <vector>

// The review's reads and writes of one remittance's working tables (its work folder): the claims,
// lines and line adjustments with their verdicts, the remittance's adjustment and remark rules, and
// the carrier stamped on its rows. Every value is a bound parameter. Throws platform::db::Error.
class EraReviewWorkStore {
public:
    explicit EraReviewWorkStore(platform::db::Connection &work) : work_(work) {}

    // The remittance's insurance carrier (ERA1000); empty when the header has none.
    QString carrierCode();
    // Whether the remittance has its header row (a file without a payee loop gives none).
    bool hasHeader();
    // Writes `code` into the header and into every row that carries the carrier (claim and line
    // adjustments, remarks, the adjustment and remark rules), so that the rules of that carrier are the
    // ones the adjustments and remarks meet. The caller holds the transaction.
    void stampCarrier(const QString &code);

    struct AdjustmentRuleKey {
        QString groupCode, reasonCode;
    };
    struct RemarkRuleKey {
        QString qualifier, remarkCode;
    };
    // The carrier's adjustment rules that name no practice code yet.
    std::vector<AdjustmentRuleKey> adjustmentRulesWithoutCode(const QString &carrier);
    // Takes a default rule's code, note, primary flag and zero-payment flag (and, when given, its
    // reversal flag) into such a rule.
    void takeAdjustmentDefault(const QString &carrier, const AdjustmentRuleKey &key, const QString &adjustmentCode,
                               const QString &statementNote, bool apply, bool applyZeroPayment,
                               std::optional<bool> applyReversal = std::nullopt);
    // Forgets what the remittance's rules say (codes, notes, flags), as before any carrier's defaults
    // were taken in.
    void clearRules();
    std::vector<RemarkRuleKey> remarkRules(const QString &carrier);
    void setRemarkZeroPayment(const QString &carrier, const RemarkRuleKey &key, bool applyZeroPayment);

    // Every claim in ID2100 order with its lines and their adjustments, each with its rule as the
    // adjustment's carrier, group and reason find it, and the rule of the line's first remark.
    std::vector<EraReviewClaim> load();
    // Writes the verdicts of the rows that differ between `before` (as loaded) and `after`. The caller
    // holds the transaction.
    void save(const std::vector<EraReviewClaim> &before, const std::vector<EraReviewClaim> &after);

private:
    platform::db::Connection &work_;
};
