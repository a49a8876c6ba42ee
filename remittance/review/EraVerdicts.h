#pragma once

#include <QString>

// The words the review writes into the Status and PostingReason columns of the ERA working tables
// (ERA2100 claims, ERA2110 lines, CAS2110 adjustments). The posting, the recording, the posting report
// and the undo select rows by them, so they are spelled exactly as stored.
namespace eraverdict {

// Status
inline const QString CanBePosted = QStringLiteral("Can be posted");
inline const QString CanNotBePosted = QStringLiteral("Can not be posted");
inline const QString WillNotBePosted = QStringLiteral("Will not be posted");   // adjustment rows only

// PostingReason of a claim
inline const QString PrefixMismatch = QStringLiteral("Account Prefix did not match");
inline const QString ChartNotFound = QStringLiteral("Chart Number not found.");
inline const QString NonPayment = QStringLiteral("Non-Payment of claim");
inline const QString ChartMismatch = QStringLiteral("Chart Number mismatch");   // also of a line
inline const QString NotCompletelyPosted = QStringLiteral("Can not be completely posted");
// A reversal (claim status 22) whose takeback payment has no code to be posted with: the carrier's
// Payment Takeback Code (ERA 835 Setup, or "Payment Takeback" in the adjustment list) is empty.
inline const QString NoTakebackCode = QStringLiteral("No Payment Takeback Code");

// PostingReason of a line
inline const QString FoundByQuery = QStringLiteral("Charge ID found by query");
inline const QString NotFoundByQuery = QStringLiteral("Charge ID not found by query");
inline const QString MultipleByQuery = QStringLiteral("Multiple charges found by query");
inline const QString NotFoundByQueryM1 = QStringLiteral("Charge ID not found by query M1");
inline const QString ChargeNotFound = QStringLiteral("Charge could not be found");
inline const QString InvalidType = QStringLiteral("Invalid Transaction Type");
inline const QString DateMismatch = QStringLiteral("Date of Service mismatch");
inline const QString SimilarPayment = QStringLiteral("Similar payment exists");
inline const QString CompleteForPayer = QStringLiteral("Marked complete for payer");
// The line corrects a charge whose reversal in the same remittance cannot be posted: the two post
// together or not at all.
inline const QString ReversalHeld = QStringLiteral("Its reversal can not be posted");

// PostingReason of an adjustment row
inline const QString NotPrimary = QStringLiteral("Not marked to apply Primary");
inline const QString NotSecondary = QStringLiteral("Not marked to ApplySecondary");
inline const QString SimilarAdjustment = QStringLiteral("Similar adjustment exists");
inline const QString NoAdjustmentCode = QStringLiteral("No adjustment code");
inline const QString OneCentCharge = QStringLiteral("ADJ Apply 1 cent Charge");

}  // namespace eraverdict
