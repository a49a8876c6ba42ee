#pragma once

#include "platform/db/Connection.h"
#include "remittance/review/EraReviewOptions.h"

#include <QString>

#include <optional>

// What the review reads of the program's own tables: the stored default adjustment and remark rules
// of a carrier (APADJS, APREMS), which it copies into a remittance's own rules, and the carrier's
// posting options (InsuranceCodes). A table that is not there yet holds no row. Throws
// platform::db::Error.
class EraReviewDefaultsStore {
public:
    explicit EraReviewDefaultsStore(platform::db::Connection &own) : own_(own) {}

    struct AdjustmentDefault {
        QString adjustmentCode, statementNote;
        bool apply = false;
        bool applyZeroPayment = false;
        bool applyReversal = false;
    };
    std::optional<AdjustmentDefault> adjustmentDefault(const QString &carrier, const QString &groupCode,
                                                       const QString &reasonCode);
    // The stored "apply to zero payments" of a remark; none when the remark has no default.
    std::optional<bool> remarkZeroPayment(const QString &carrier, const QString &qualifier, const QString &remarkCode);
    // The carrier's posting options; all off when it has no row.
    EraInsuranceOptions insuranceOptions(const QString &carrier);

private:
    platform::db::Connection &own_;
};
