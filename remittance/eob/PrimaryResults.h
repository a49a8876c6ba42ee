#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The primary payer's results that a secondary claim carries, as the practice database keeps them:
// one claim row ("MWERC") and any number of adjustment-group rows per charge ("MWERT"). Unset values
// are stored as null.

// One reason of an adjustment group. A slot whose code is empty is an empty slot.
struct AdjustmentReason {
    QString code;
    std::optional<platform::Money> amount;
    std::optional<int> units;

    bool isEmpty() const { return code.isEmpty() && !amount && !units; }
};

constexpr int kReasonsPerGroup = 6;
constexpr int kClaimGroups = 6;
constexpr int kRemarkCodes = 5;

// An X12 adjustment group (CO, CR, OA, PI, PR) with up to six reasons in fixed slots.
struct AdjustmentGroup {
    QString groupCode;
    std::array<AdjustmentReason, kReasonsPerGroup> reasons;
};

// The claim-level row ("MWERC"), keyed by chart and claim number.
struct ClaimResult {
    QString chart;
    int claim = 0;
    std::optional<QDate> adjudicationDate;
    std::optional<platform::Money> payerAmountPaid;
    std::optional<platform::Money> patientAmountPaid;
    std::optional<platform::Money> patientResponsible;
    std::optional<double> reimbursementRate;
    std::optional<platform::Money> hcpcsPayable;
    std::optional<platform::Money> esrdPaid;
    std::optional<platform::Money> professionalComponentBilled;
    std::optional<platform::Money> tax;
    std::optional<platform::Money> preTaxClaimTotal;
    std::optional<platform::Money> discountAmount;
    std::optional<platform::Money> perDayLimit;
    std::optional<platform::Money> coverageAmount;
    std::array<std::optional<QString>, kRemarkCodes> remarkCodes;
    std::array<AdjustmentGroup, kClaimGroups> groups;   // group n is groups[n - 1]; empty code = unused
};

// One line-level row ("MWERT"): one adjustment group of one charge.
struct LineResult {
    int uniqueId = 0;   // 0 until stored
    int entry = 0;      // the charge's "Entry Number"
    QString chart;
    int claim = 0;
    AdjustmentGroup group;

    // The sum of the six amounts (null amounts count as 0).
    platform::Money total() const;
};
