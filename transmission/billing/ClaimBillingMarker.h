#pragma once

#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "transmission/billing/BillingPlan.h"

#include <QString>

class ProgressReporter;

// Marks the claims of the last claim file (the rows of the verification table CVVerify) billed in
// the practice database: claim status "2", the run's batch number, billing dates and submission
// count on the claim, the billed-to-insured flags on its unpaid charges owed by that carrier, and,
// when the practice asks for them, one billing-note transaction per claim and carrier.
//
// plan() only reads; apply() writes the plan in one transaction, so a database error half-way
// leaves the practice as it was (the error is thrown on to the caller).
class ClaimBillingMarker {
public:
    ClaimBillingMarker(TdmQuery &dm, const platform::Clock &clock) : dm_(dm), clock_(clock) {}

    // The plan after a primary (Carrier::Primary) or secondary file sent to the receiver
    // `receiverCode`. `assumeProduction` stands for the window's "Assume Production" option.
    BillingPlan plan(BillingPlan::Carrier carrier, const QString &receiverCode, bool assumeProduction);
    // The same for the claims of a file sent earlier, as its record of the send keeps them.
    BillingPlan plan(BillingPlan::Carrier carrier, const QString &receiverCode, bool assumeProduction,
                     const QList<BillingPlan::FileClaim> &claims);
    // The claims of the last claim file (CVVerify), with the carrier's submission counts now.
    QList<BillingPlan::FileClaim> claimsOfFile(BillingPlan::Carrier carrier);
    // Whether every claim has been marked billed to the carrier since its count was taken.
    bool markedSince(BillingPlan::Carrier carrier, const QList<BillingPlan::FileClaim> &claims);

    // A claim of the plan that kept its state, and the status it has.
    struct KeptClaim {
        int claim = 0;
        QString status;
        bool operator==(const KeptClaim &) const = default;
    };
    struct Result {
        int claimsMarked = 0;
        int notesWritten = 0;
        bool operator==(const Result &) const = default;
    };
    // Writes the plan; `progress` (may be null) hears of each claim. The batch numbers are taken
    // afresh inside the write, so the plan's are a preview. Throws platform::db::Error.
    // `kept` (may be null) gets the claims left as they were (see BillingPlan::onlyFromStatuses).
    Result apply(const BillingPlan &plan, ProgressReporter *progress = nullptr, QList<KeptClaim> *kept = nullptr);

    // plan() then apply(): what the Electronic Claims window runs after a primary file
    // (SetBillStatus1) or a secondary file (SetBillStatus2).
    Result SetBillStatus1(const QString &receiverCode, bool assumeProduction, ProgressReporter *progress = nullptr);
    Result SetBillStatus2(const QString &receiverCode, bool assumeProduction, ProgressReporter *progress = nullptr);

    // The progress text while claims are marked.
    static constexpr const char *ProgressCaption = "Marking claim status.";

private:
    struct NoteCode;
    bool receiverInProduction(const QString &receiverCode);
    std::optional<NoteCode> noteCode();
    QString documentNumber(int claim, const QDate &today);
    // The batch numbers of a run: one above the largest in the practice, per carrier billed.
    void takeBatchNumbers(BillingPlan &plan);

    TdmQuery &dm_;
    const platform::Clock &clock_;
};
