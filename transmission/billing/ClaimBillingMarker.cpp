#include "transmission/billing/ClaimBillingMarker.h"

#include "claims/builder/InterchangeHeader.h"
#include "platform/ProgressReporter.h"
#include "platform/db/Query.h"

using platform::db::Query;
using Carrier = BillingPlan::Carrier;

// The practice's billing-note procedure: set only when "Create Billing Notes" is on and the code
// names an existing procedure.
struct ClaimBillingMarker::NoteCode {
    QString code;
    QString transactionType;
};

bool ClaimBillingMarker::receiverInProduction(const QString &receiverCode)
{
    Query receiver = dm_.receivers.qryEDIReceiver(receiverCode);
    return receiver.next() && isProductionMode(receiver.text(QStringLiteral("Transmission Mode")));
}

std::optional<ClaimBillingMarker::NoteCode> ClaimBillingMarker::noteCode()
{
    Query options = dm_.receivers.qryOptionsBillCode();
    if (!options.next() || !options.flag(QStringLiteral("Create Billing Notes"))
        || options.text(QStringLiteral("Billing Note Code")).isEmpty() || options.text(QStringLiteral("Code 1")).isEmpty())
        return std::nullopt;
    return NoteCode{options.text(QStringLiteral("Billing Note Code")), options.text(QStringLiteral("Type"))};
}

QString ClaimBillingMarker::documentNumber(int claim, const QDate &today)
{
    // The claim's document numbers come first dated first; the note takes the last of them.
    Query documents = dm_.claims.qryFirstDocument(claim);
    QString last;
    while (documents.next())
        last = documents.text(QStringLiteral("Document Number"));
    return last.isEmpty() ? BillingPlan::dayDocumentNumber(today) : last;
}

void ClaimBillingMarker::takeBatchNumbers(BillingPlan &plan)
{
    if (plan.carrier == Carrier::Primary) {
        Query last1 = dm_.billing.qryLastBatch1();
        plan.batch1 = (last1.next() ? last1.integer(QStringLiteral("Batch1")) : 0) + 1;
    }
    Query last2 = dm_.billing.qryLastBatch2();
    plan.batch2 = (last2.next() ? last2.integer(QStringLiteral("Batch2")) : 0) + 1;
}

namespace {

QString submissionColumn(Carrier carrier)
{
    return carrier == Carrier::Primary ? QStringLiteral("Primary Submission Count")
                                       : QStringLiteral("Secondary Submission Cnt");
}

QString statusColumn(Carrier carrier)
{
    return carrier == Carrier::Primary ? QStringLiteral("Claim Status 1") : QStringLiteral("Claim Status 2");
}

}  // namespace

QList<BillingPlan::FileClaim> ClaimBillingMarker::claimsOfFile(Carrier carrier)
{
    QList<BillingPlan::FileClaim> claims;
    Query verified = dm_.verify.qryCVVerifyStatus();
    while (verified.next()) {
        BillingPlan::FileClaim c;
        c.claim = verified.integer(QStringLiteral("CLAIM"));
        c.medigap = verified.flag(QStringLiteral("MEDIGAP"));
        c.chart = verified.text(QStringLiteral("CHART"));
        c.insurance = verified.text(QStringLiteral("INSURANCE"));
        Query claimRow = dm_.verify.tblMWCLA(c.claim);
        if (claimRow.next())
            c.submissions = claimRow.integer(submissionColumn(carrier));
        claims << c;
    }
    return claims;
}

bool ClaimBillingMarker::markedSince(Carrier carrier, const QList<BillingPlan::FileClaim> &claims)
{
    for (const BillingPlan::FileClaim &c : claims) {
        Query claimRow = dm_.verify.tblMWCLA(c.claim);
        if (claimRow.next() && claimRow.integer(submissionColumn(carrier)) <= c.submissions)
            return false;
    }
    return !claims.isEmpty();
}

BillingPlan ClaimBillingMarker::plan(Carrier carrier, const QString &receiverCode, bool assumeProduction)
{
    return plan(carrier, receiverCode, assumeProduction, claimsOfFile(carrier));
}

BillingPlan ClaimBillingMarker::plan(Carrier carrier, const QString &receiverCode, bool assumeProduction,
                                     const QList<BillingPlan::FileClaim> &claims)
{
    BillingPlan plan;
    plan.carrier = carrier;
    plan.today = clock_.today();
    plan.production = assumeProduction || receiverInProduction(receiverCode);
    if (!plan.production)
        return plan;

    const QDateTime now = clock_.now();
    takeBatchNumbers(plan);
    const std::optional<NoteCode> notes = noteCode();

    for (const BillingPlan::FileClaim &verified : claims) {
        const int claim = verified.claim;
        Query claimRow = dm_.verify.tblMWCLA(claim);
        if (!claimRow.next()) {
            plan.claimsNotFound << claim;
            continue;
        }
        BillingPlan::ClaimToMark mark;
        mark.claim = claim;
        mark.medigap = carrier == Carrier::Primary && verified.medigap;
        if (notes) {
            BillingStatements::BillingNote note;
            note.chart = verified.chart;
            note.caseNumber = claimRow.integer(QStringLiteral("Case Number"));
            note.dateFrom = note.dateTo = note.dateCreated = plan.today;
            note.dateModified = now;
            note.procedureCode = notes->code;
            note.transactionType = notes->transactionType;
            note.attendingProvider = claimRow.text(QStringLiteral("Provider"));
            note.claim = claim;
            note.documentNumber = documentNumber(claim, plan.today);
            note.description = verified.insurance + QStringLiteral(" Was Billed");
            mark.note = note;
            if (mark.medigap) {
                note.description = QStringLiteral("2nd Ins Billed as Medigap");
                mark.medigapNote = note;
            }
        }
        plan.claims << mark;
    }
    return plan;
}

ClaimBillingMarker::Result ClaimBillingMarker::apply(const BillingPlan &planned, ProgressReporter *progress,
                                                     QList<KeptClaim> *kept)
{
    BillingStatements &billing = dm_.billing;
    const QString sent = QString::fromLatin1(BillingPlan::SentStatus);
    Result result;

    platform::db::Transaction transaction(dm_.connDatapath);
    // Several workstations may mark claims billed at once: the batch numbers are taken again under
    // the claim table's write lock, held to the commit, so no two runs get the same number.
    transaction.lockTable(QStringLiteral("MWCLA"));
    BillingPlan plan = planned;
    if (plan.production)
        takeBatchNumbers(plan);
    billing.updtClmNull(plan.carrier);
    if (plan.production) {
        if (progress)
            progress->beginJob(int(plan.claims.size()));
        const auto writeNote = [&](const std::optional<BillingStatements::BillingNote> &note) {
            if (note) {
                billing.updtBillNotes(*note);
                ++result.notesWritten;
            }
        };
        for (const BillingPlan::ClaimToMark &mark : plan.claims) {
            if (progress)
                progress->nextItem(QString::fromLatin1(ProgressCaption));
            if (!plan.onlyFromStatuses.isEmpty()) {
                Query claimRow = dm_.verify.tblMWCLA(mark.claim);
                const QString status = claimRow.next() ? claimRow.text(statusColumn(plan.carrier)) : QString();
                if (!plan.onlyFromStatuses.contains(status)) {
                    if (kept)
                        *kept << KeptClaim{mark.claim, status};
                    continue;
                }
            }
            writeNote(mark.note);
            if (plan.carrier == Carrier::Primary) {
                billing.updtInitBillDate1(mark.claim, plan.today);
                billing.updtClaimStatus(mark.claim, sent, plan.batch1, plan.today);
                billing.updtTrnDate1(mark.claim);
            }
            if (plan.carrier == Carrier::Secondary || mark.medigap) {
                billing.updtInitBillDate2(mark.claim, plan.today);
                billing.updtClaimStatus2(mark.claim, sent, plan.batch2, plan.today);
                billing.updtTrnDate2(mark.claim);
            }
            writeNote(mark.medigapNote);
            ++result.claimsMarked;
        }
    }
    transaction.commit();
    if (progress && plan.production)
        progress->endJob();
    return result;
}

ClaimBillingMarker::Result ClaimBillingMarker::SetBillStatus1(const QString &receiverCode, bool assumeProduction,
                                                              ProgressReporter *progress)
{
    return apply(plan(Carrier::Primary, receiverCode, assumeProduction), progress);
}

ClaimBillingMarker::Result ClaimBillingMarker::SetBillStatus2(const QString &receiverCode, bool assumeProduction,
                                                              ProgressReporter *progress)
{
    return apply(plan(Carrier::Secondary, receiverCode, assumeProduction), progress);
}
