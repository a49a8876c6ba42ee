#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the recording of primary results reads of one reviewed remittance in its ERA working tables:
// the header, and per claim its remark and amount segments, its adjustments and its service lines
// with theirs (each adjustment with the statement note of its adjustment rule).
struct EraAdjustmentIn {
    QString groupCode;
    QString reasonCode;
    platform::Money amount;
    std::optional<double> quantity;
    QString statementNote;   // of the ADJCODES rule of its carrier, group and reason; line level only
};

struct EraLineIn {
    int id2110 = 0;
    QString status;
    std::optional<platform::Money> allowedAmount;
    std::optional<int> chargeEntry;   // Charge_EntryNumber
    std::vector<EraAdjustmentIn> adjustments;
};

struct EraMoaIn {
    std::optional<double> reimbursementRate;
    std::optional<platform::Money> hcpcsPayable;
    std::optional<platform::Money> esrdPaid;
    std::array<QString, 5> remarkCodes;
};

struct EraAmountIn {
    QString qualifier;
    platform::Money amount;
};

struct EraClaimIn {
    int id2100 = 0;
    QString patientControl;
    QString claimStatus;
    int claimSequence = 0;   // ClmSeq
    QString status;
    QString postingReason;
    platform::Money totalPayment;
    std::optional<platform::Money> patientResponsibility;
    int claimNumber = 0;     // Medisoft_ClaimNumber
    QString chart;           // Medisoft_ChartNumber
    std::optional<EraMoaIn> moa;
    std::vector<EraAmountIn> amounts;   // claim- and line-level AMT rows, in table order
    std::vector<EraAdjustmentIn> adjustments;   // CAS2100, in table order
    std::vector<EraLineIn> lines;
};

struct EraHeaderIn {
    std::optional<QDate> paymentDate;
    QString insuranceCode;
};

class EraRecordingStore {
public:
    explicit EraRecordingStore(platform::db::Connection &work) : db_(work) {}

    EraHeaderIn header();
    // Every claim in ID2100 order, without its segments, adjustments and lines.
    std::vector<EraClaimIn> claims();
    // Fills the claim's segments, adjustments and lines.
    void load(EraClaimIn &claim);

private:
    platform::db::Connection &db_;
};
