#pragma once

#include "platform/Money.h"
#include "remittance/era/EraWorkRows.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What the posting of one reviewed remittance works from and what it decides, as plain data. The
// posting reads the remittance's working tables (the rows of remittance/era/EraWorkRows.h) and the
// practice's facts into these, plans each line (PostingPlanner, no database), then applies the plan of
// each line in one practice transaction.
namespace posting {

using platform::Money;

// The remittance's insurance carrier in the practice (MWINS): its name and default codes.
struct Carrier {
    bool found = false;
    QString name, paymentCode, writeOffCode, withholdCode, deductibleCode, takeBackCode;
};

// The carrier's posting options (InsuranceCodes).
struct CarrierOptions {
    QString paymentTakebackCode;
    bool apply1CentCharges = false;
    bool applyReversals = false;
    QString whenAdjustmentCausesCredit = QStringLiteral("Do Not Apply");
};

// A procedure code of the practice (MWPRO).
struct Code {
    QString type, description;
};
using Codes = QHash<QString, Code>;   // by "Code 1"; a code not in it does not exist

// One application (MWPAX) to a charge, with what its transaction says of it.
struct Application {
    Money amount;              // "Payment Amount" (payments and adjustments negative)
    QString whoPaid;           // the transaction's "Who Paid": the payer sequence as text
    bool insurancePayment = false;   // the transaction is of type I
};

// The practice's charge that a line names (MWTRN), and what is already applied to it.
struct Charge {
    bool exists = false;
    int entry = 0;
    QString chart;
    int caseNumber = 0, claimNumber = 0;
    QString documentNumber, attendingProvider, facility;
    Money amount;
    Money appliedNotDeductible;   // the applications to it whose transaction is not a deductible
    std::array<bool, 3> insurancePaid{};    // "Insurance 1 Paid" to "Insurance 3 Paid"
    std::vector<Application> applications;
    // Something is applied to it from another deposit of the check being posted (another copy of the
    // remittance, through another 835 list or under another carrier): that deposit, 0 when none. That
    // check paid the charge already, under whatever payer sequence.
    int paidByCheckCopy = 0;
};

// What the review decided of a line on the charge as it stood then (a payment like it already applied,
// the charge complete for the payer, an adjustment like one of its rows already applied), decided
// again on the charge as it stands in the posting's transaction: another remittance posted since may
// have paid it.
struct LineRecheck {
    bool completeForPayer = false;       // nothing of the line posts
    bool similarPayment = false;         // its payment does not post, adjustments may
    std::vector<int> similarAdjustments; // adjustment rows that do not post
    // Another copy of the check paid the charge (Charge::paidByCheckCopy): nothing of the line posts.
    int paidByCheckCopy = 0;

    bool changes() const { return completeForPayer || similarPayment || !similarAdjustments.empty() || paidByCheckCopy != 0; }
};

// Transaction kinds a line or adjustment becomes.
enum class Kind { Payment, Deductible, Adjustment, TakebackPayment, TakebackAdjustment };

// One new transaction (MWTRN) with its application to the charge (MWPAX) and what it changes.
struct Transaction {
    Kind kind = Kind::Payment;
    int adjustmentIndex = -1;   // the line's payment when -1, else the adjustment row it posts
    QString code, type, procedureDescription, description;
    int payer = 0;              // payer sequence 1, 2 or 3
    Money amount;               // of the transaction (payments negative)
    Money unapplied;            // its "Unapplied Amount"
    Money applied;              // the application's "Payment Amount"; `amount` goes to the patient's balance
    bool lastPayment = false;   // the patient's last payment becomes `amount` on the posting date
    Money depositUnapplied;     // added to the deposit's unapplied amount
    Money insurancePaid;        // added to the charge's "Insurance N Amount Paid"
    std::optional<bool> paidFlag;   // the charge's "Insurance N Paid" becomes this
    Money chargeAdjustment;     // added to the charge's "Adjustment Amount"
    QString claimStatusWhenDone;    // set on the claim's payer status when no charge of that payer stays unpaid
};

// A change the credit rule makes to an adjustment row's verdict.
struct Verdict {
    int adjustmentIndex = 0;
    bool apply = false;
    QString status, postingReason;
    Money amountToApply;
};

// Everything the posting of one line writes, in order.
struct LinePlan {
    std::vector<Transaction> transactions;
    std::optional<Money> allowedAmount;   // written into the charge's "Allowed Amount"
    std::vector<Verdict> verdicts;
    QStringList failures;                 // why a part of the line cannot be posted
    bool missingPaymentCode = false;      // a payment was due but the carrier has no default payment code
    LineRecheck recheck;                  // what the review's checks, made again on the charge, found

    bool writesPractice() const { return !transactions.empty() || allowedAmount.has_value(); }
};

// The note of a denied claim, and where it goes.
struct DeniedNote {
    QString note;
    bool setClaim = false;               // the claim's comment does not carry the check number yet
    QString comment;                     // the claim's new comment
    std::vector<std::pair<int, QString>> documentation;   // transaction entry and its new documentation
};

// What the posting needs besides the rows.
struct Context {
    EraWorkHeader header;
    Carrier carrier;
    CarrierOptions options;
    Codes codes;
    QDate postingDate;
    bool updateClaimStatusDenied = false;
    // Each line's payment in cents (by ID2100, ID2110), the remittance's payments rounded together so
    // that they add up to their total rounded, as the deposit holds it. A line not in it is rounded alone.
    QHash<QPair<int, int>, Money> paymentCents;
};

}  // namespace posting
