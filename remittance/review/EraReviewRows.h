#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <vector>

// One remittance as the review sees it: its claims (ERA2100), each with its service lines (ERA2110),
// each with its adjustments (CAS2110), the rule of each adjustment (ADJCODES) and the remark rule of
// the line's first remark (LQ, REMCODES). The verdict fields (status, reason, apply, ClmSeq, the
// practice's claim and chart, a charge found by query) are read as stored and changed by the review;
// EraReviewWorkStore writes back the rows whose verdict changed.

// The remittance's rule of an adjustment's group/reason pair; all off (and no code) when the
// remittance has no rule row for it.
struct EraReviewRule {
    bool apply = false;
    bool applySecondary = false;
    bool applyReversal = false;
    bool applyZeroPayment = false;
    QString adjustmentCode;
};

struct EraReviewAdjustment {
    // The row's identity in CAS2110: rows that agree in all of these are the same to the review.
    QString groupCode, reasonCode;
    platform::Money amount;
    int entryNumber = 0;   // Adjustment_EntryNumber: the practice transaction the posting wrote
    EraReviewRule rule;

    QString status, reason;
    bool apply = false;
};

struct EraReviewLine {
    int id2110 = 0;
    QDate dateFrom;
    QString procedureCode, mod1;
    platform::Money payment;
    int chargeEntryNumber = 0;    // REF*6R, or the charge found by query
    int paymentEntryNumber = 0;   // the practice transaction the posting wrote
    bool remarkAppliesToZeroPayment = false;   // the rule of the line's first remark
    std::vector<EraReviewAdjustment> adjustments;

    QString status, reason;
    bool apply = false;
};

struct EraReviewClaim {
    int id2100 = 0;
    QString patientControl;
    QString claimStatus;   // CLP02 as read
    std::vector<EraReviewLine> lines;

    QString status, reason;
    int clmSeq = 0;
    int medisoftClaimNumber = 0;
    QString medisoftChartNumber;
};

// A case's "Policy #2 Crossover Claim" to set: the case of the practice claim `claimNumber` of `chart`.
struct EraCrossoverUpdate {
    int claimNumber = 0;
    QString chart;
    bool crossover = false;

    bool operator==(const EraCrossoverUpdate &) const = default;
};
