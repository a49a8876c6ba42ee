#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// One remittance's ERA working tables as plain rows, the way the review, the posting and the recording
// of primary results read them: the payment header, the claims with their service lines and each
// line's adjustments (each with the remittance's rule for it). The verdict fields (status, reason,
// apply, the payer sequence, the practice's claim and chart, entry numbers) are read as stored; the
// review and the posting change them and write back through their own stores. EraWorkReader reads them.
// Texts are read without trailing blanks, except where a field says otherwise.

// The payment header (ERA1000).
struct EraWorkHeader {
    QDate paymentDate;   // null when the remittance has none
    QString payerName;
    platform::Money paymentAmount;
    QString insuranceCode;
    QString paymentMethod;
    QString checkNumber;   // CheckEFTNumber
    int depositId = 0;
};

// The remittance's rule for an adjustment's carrier, group and reason (ADJCODES); all off, with no
// code or note, when the remittance has no rule row for it.
struct EraWorkRule {
    bool apply = false;
    bool applySecondary = false;
    bool applyReversal = false;
    bool applyZeroPayment = false;
    QString adjustmentCode;
    QString statementNote;
};

// An adjustment of a service line (CAS2110) or of a claim (CAS2100).
struct EraWorkAdjustment {
    // The row's number for the posting ("PostingRow" of CAS2110); 0 before the posting numbered the rows.
    qint64 postingRow = 0;
    QString groupCode, reasonCode;
    platform::Money amount;   // AdjustmentAmount
    std::optional<double> quantity;
    EraWorkRule rule;   // line adjustments only

    // The verdict, line adjustments only.
    platform::Money amountToApply;
    int entryNumber = 0;   // Adjustment_EntryNumber: the practice transaction the posting wrote
    QString status, reason;
    bool apply = false;
};

// A service line (ERA2110) with its adjustments.
struct EraWorkLine {
    int id2100 = 0, id2110 = 0;
    QDate dateFrom;
    QString procedureCode, mod1;
    platform::Money payment;                   // PaymentAmount
    std::optional<platform::Money> allowed;    // AllowedAmount, only when the remittance carried one
    bool remarkAppliesToZeroPayment = false;   // the rule of the line's first remark, when asked for
    std::vector<EraWorkAdjustment> adjustments;   // in the order the reader wrote them

    // The verdict.
    int chargeEntry = 0;    // Charge_EntryNumber: REF*6R, or the charge the review found; 0 for none
    int paymentEntry = 0;   // Payment_EntryNumber: the practice transaction the posting wrote
    platform::Money amountToApply;
    QString status, reason;
    bool apply = false;
};

// The claim's outpatient adjudication (its first MOA).
struct EraWorkMoa {
    std::optional<double> reimbursementRate;
    std::optional<platform::Money> hcpcsPayable;
    std::optional<platform::Money> esrdPaid;
    std::array<QString, 5> remarkCodes;
};

// An amount segment (AMT) of the claim or of one of its lines.
struct EraWorkAmount {
    QString qualifier;
    platform::Money amount;
};

// A remitted claim (ERA2100) with its lines.
struct EraWorkClaim {
    int id2100 = 0;
    QString patientControl;   // as stored, trailing blanks and all: the review reads the chart from it
    QString claimStatus;      // CLP02 as read
    platform::Money totalPayment;
    std::optional<platform::Money> patientResponsibility;
    std::vector<EraWorkLine> lines;

    // Read only when the claim's segments are asked for.
    std::optional<EraWorkMoa> moa;
    std::vector<EraWorkAmount> amounts;            // claim- and line-level AMT rows, by line then as written
    std::vector<EraWorkAdjustment> adjustments;    // CAS2100, as written

    // The verdict.
    QString status, reason;
    int clmSeq = 0;          // the payer sequence to post with
    int claimNumber = 0;     // Medisoft_ClaimNumber
    QString chart;           // Medisoft_ChartNumber

    bool reversal() const { return claimStatus.trimmed() == QLatin1String("22"); }
};

// The pair an adjustment rule (ADJCODES) or a remark rule (REMCODES) of the remittance is for.
struct EraWorkAdjustmentPair {
    QString groupCode, reasonCode;
};
struct EraWorkRemarkPair {
    QString qualifier, remarkCode;
};

// A row of a working table as display texts of the columns asked for (amounts with two decimals,
// dates as MM/dd/yyyy, flags "Yes"/"No"), with the claim and line it belongs to.
struct EraWorkShownRow {
    int id2100 = 0, id2110 = 0;
    QStringList values;
};
