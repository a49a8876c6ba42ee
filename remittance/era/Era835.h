#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// One remittance (one 835 transaction set) as plain rows, the way the ERA working tables keep it.
// Era835Reader fills these from the file; EraCodeRules adds the code descriptions; EraWorkTables
// writes them. Rows are in file order within each table.
//
// Keys: ID2100 is the claim's number within the remittance (0 before the first CLP, then 1, 2, ...);
// ID2110 the service line's number within its claim, on rows read inside a service line, else 0.
// Texts are kept as read; an element the segment does not carry reads as empty.

// A remittance file that cannot be read: its message is meant for the user.
class Era835Error : public std::runtime_error {
public:
    explicit Era835Error(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The payment header (BPR, TRN, production date, payer and payee).
struct Era1000Row {
    QDate paymentDate;
    QString payerName;
    platform::Money paymentAmount;
    QString payerId;
    QString creditDebit, paymentMethod;
    QString checkEftNumber;
    QDate productionDate;
    QString payerAddress1, payerAddress2, payerCity, payerState, payerZip;
    QString payeeName, payeeId, payeeIdQual;
    QString payeeAddress1, payeeAddress2, payeeCity, payeeState, payeeZip;
    QString payerSecondId;
    QString bpr10, bpr11, trn03, trn04;
};

// A person or organisation named on a claim (NM1).
struct Era835Name {
    QString lastName, firstName, middleName, idQual, id;
};

// A claim (CLP) with the names that follow it.
struct Era2100Row {
    int id2100 = 0;
    QString patientControl;
    QString claimStatusDescription;
    platform::Money totalChargeAmount, totalPaymentAmount, patientResponsibility;
    QString claimStatus, claimIndicatorCode, payerClaimControl;
    Era835Name patient;            // NM1*QC
    Era835Name insured;            // NM1*IL
    Era835Name correctedInsured;   // NM1*74 (its qualifier is not kept)
    Era835Name provider;           // NM1*82 (no middle name kept)
    Era835Name crossoverCarrier;   // NM1*TT (name, qualifier, ID)
    Era835Name priorityPayer;      // NM1*PR (name, qualifier, ID)
};

// One group/reason/amount/quantity triple of a CAS segment.
struct Era835Adjustment {
    int id2100 = 0;
    int id2110 = 0;   // 0 on claim-level adjustments
    QString groupCode, reasonCode;
    platform::Money amount;
    double quantity = 0;
    QString description;   // line-level only: the reason's description (EraCodeRules)
};

// A service line (SVC) with its dates, allowed amount and charge reference.
struct Era2110Row {
    int id2100 = 0;
    int id2110 = 0;
    QDate dateFrom, dateTo;
    QString procedureQual, procedureCode, mod1, mod2, mod3, mod4, description;   // SVC01
    platform::Money chargeAmount, paymentAmount;
    std::optional<platform::Money> allowedAmount;   // AMT*B6 of the line
    QString revenueCode;
    int quantity = 0;                     // units paid
    QString procedureQual1, procedureCode1, mod11, mod21, mod31, mod41, description1;   // SVC06
    int quantity1 = 0;                    // units submitted
    int chargeEntryNumber = 0;            // REF*6R: the practice's charge entry number
};

struct EraAmountRow {     // AMT
    int id2100 = 0, id2110 = 0;
    QString qualifier;
    platform::Money amount;
};

struct EraDateRow {       // DTM
    int id2100 = 0, id2110 = 0;
    QString qualifier;
    QDate date;
};

struct EraQuantityRow {   // QTY
    int id2100 = 0, id2110 = 0;
    QString qualifier;
    double quantity = 0;
};

struct EraReferenceRow {  // REF
    QString loop;
    int id2100 = 0, id2110 = 0;
    QString qualifier, value;
};

struct EraContactRow {    // PER
    QString loop;
    int id2100 = 0;
    QString functionCode, name;
    QString qualifier1, number1, qualifier2, number2, qualifier3, number3;
};

struct EraRemarkRow {     // LQ
    int id2100 = 0, id2110 = 0;
    QString qualifier, remarkCode;
    QString description;  // the remark's description (EraCodeRules)
};

struct EraOutpatientRow { // MOA
    int id2100 = 0;
    double reimbursementRate = 0;
    platform::Money hcpcsPayableAmount;
    std::array<QString, 5> remarkCodes;
    platform::Money esrdPaymentAmount, nonpayableProfessionalComponent;
};

struct EraProviderAdjustmentRow {   // one reason/amount pair of a PLB
    QString referenceId;
    QDate fiscalPeriod;
    QString reasonCode, providerAdjustmentId;
    platform::Money amount;
};

struct Era835Remittance {
    // Written when the payee (N1*PE) was read and a later segment closed the header; at most one in a
    // well-formed file.
    std::vector<Era1000Row> headers;
    std::vector<Era2100Row> claims;
    std::vector<Era835Adjustment> claimAdjustments;   // CAS2100
    std::vector<Era2110Row> lines;
    std::vector<Era835Adjustment> lineAdjustments;    // CAS2110
    std::vector<EraAmountRow> amounts;
    std::vector<EraDateRow> dates;
    std::vector<EraRemarkRow> remarks;
    std::vector<EraOutpatientRow> outpatient;
    std::vector<EraContactRow> contacts;
    std::vector<EraProviderAdjustmentRow> providerAdjustments;
    std::vector<EraQuantityRow> quantities;
    std::vector<EraReferenceRow> references;
    // BPR02 of the set, whether or not a header row is written.
    std::optional<platform::Money> payment;

    // Empties every list, keeping the room each has, and forgets the payment.
    void clear();
};
