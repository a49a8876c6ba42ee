#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/EraWorkRows.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Reads one remittance's ERA working tables (its work folder) into the rows of EraWorkRows.h: one
// statement per table, only the columns the rows hold, every value bound. Reads only. Throws
// platform::db::Error.
class EraWorkReader {
public:
    explicit EraWorkReader(platform::db::Connection &work) : work_(work) {}

    // The payment header; none when the remittance has none (a file without a payee loop gives none).
    std::optional<EraWorkHeader> header();
    // How many claims the remittance has, of claim status `claimStatus` when given.
    int claimCount(const std::optional<QString> &claimStatus = std::nullopt);

    struct Parts {
        bool remarkRules = false;   // each line's remarkAppliesToZeroPayment
        bool segments = false;      // each claim's MOA, amounts and claim adjustments
    };
    // Every claim in ID2100 order with its lines in ID2110 order, each line with its adjustments in the
    // order the reader wrote them, each with the rule its carrier, group and reason find (the first rule
    // row when several match); rows of a claim or line that does not exist are left out.
    std::vector<EraWorkClaim> claims(Parts parts);
    std::vector<EraWorkClaim> claims() { return claims(Parts{}); }

    // The pairs of the remittance's adjustment rules, of `carrier` when given; with `withoutCodeOnly`,
    // only those that name no practice code yet.
    std::vector<EraWorkAdjustmentPair> adjustmentPairs(const std::optional<QString> &carrier = std::nullopt,
                                                       bool withoutCodeOnly = false);
    // The pairs of the remittance's remark rules, of `carrier` when given.
    std::vector<EraWorkRemarkPair> remarkPairs(const std::optional<QString> &carrier = std::nullopt);

    // Every row of a claim-level table (ERA2100) or line-level table (ERA2110, CAS2110, LQ) as the display
    // texts of `columns`, ordered by claim, line and the order the reader wrote them. `table` and
    // `columns` are names of the working tables' definition, never outside input.
    std::vector<EraWorkShownRow> shown(const char *table, const QStringList &columns);

private:
    platform::db::Connection &work_;
};
