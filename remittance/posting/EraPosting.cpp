#include "remittance/posting/EraPosting.h"

#include "platform/ProgressReporter.h"
#include "platform/db/Query.h"
#include "remittance/posting/DuplicateRemittanceGuard.h"
#include "remittance/posting/PostingBatch.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingPlanner.h"
#include "remittance/posting/PostingPracticeStore.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/PostingTexts.h"
#include "remittance/posting/PostingWorkStore.h"

#include <QSet>

#include <memory>

using platform::db::Error;

namespace posting {

QString PostingResult::summary() const
{
    if (!stopMessage.isEmpty())
        return stopMessage;
    QString text;
    if (linesPosted > 0)
        text = QStringLiteral("Posted %1 line(s).").arg(linesPosted);
    else if (linesFailed > 0 || linesWaiting > 0)
        text = QStringLiteral("Nothing was posted.");
    else if (linesPostedBefore > 0)
        text = QStringLiteral("Nothing was posted: the %1 line(s) the review marked postable have nothing left to post "
                              "(posted before).").arg(linesPostedBefore);
    else
        text = QStringLiteral("Nothing was posted: the review marked no line postable.");
    if (linesFailed > 0)
        text += QStringLiteral(" %1 line(s) were not posted.").arg(linesFailed);
    if (linesWaiting > 0)
        text += QStringLiteral(" %1 line(s) of reversals and their corrections wait for the carrier's Payment Takeback Code "
                               "(ERA 835 Setup); review again once it is set.").arg(linesWaiting);
    if (!applied())
        text += QStringLiteral(" The remittance is not marked applied.");
    return text;
}

namespace {

QString identityOf(const EobHeader &h, const LineRow &line, const ClaimRow &claim, const LinePlan &plan)
{
    QStringList amounts;
    for (const Transaction &t : plan.transactions)
        amounts << t.amount.format(2);
    return QStringLiteral("deposit %1, charge %2, amounts %3, payer %4")
        .arg(h.depositId)
        .arg(line.chargeEntry)
        .arg(amounts.join(QLatin1Char('/')))
        .arg(claim.clmSeq);
}

}  // namespace

PostingResult EraPosting::post(const PostingSettings &settings, ProgressReporter *progress)
{
    PostingClaim claim(work_);
    if (!claim.take()) {
        PostingResult busy;
        busy.stopMessage = PostingClaim::busyMessage();
        return busy;
    }
    DuplicateRemittanceGuard guard(work_, listing_, clock_);
    const DuplicateRemittanceGuard::Check check = guard.beginPosting(settings.duplicateConfirmed);
    if (check.verdict != DuplicateRemittanceGuard::Verdict::Post) {
        PostingResult stopped;
        stopped.stopMessage = check.message;
        stopped.duplicate = true;
        stopped.needsConfirmation = check.verdict == DuplicateRemittanceGuard::Verdict::Ask;
        return stopped;
    }
    PostingResult result;
    try {
        result = postReviewed(settings, progress);
    } catch (...) {
        guard.endPosting();
        throw;
    }
    if (const QString problem = guard.endPosting(); !problem.isEmpty())
        result.messages << problem;
    return result;
}

PostingResult EraPosting::postReviewed(const PostingSettings &settings, ProgressReporter *progress)
{
    PostingResult result;
    PostingLedger(work_).createMissing();
    result.messages << reconcilePosting(work_, practice_);

    PostingWorkStore work(work_);
    PostingPracticeStore practice(practice_, clock_, settings.dataVersion);
    Context context;
    context.header = work.header();
    context.options = settings.options;
    context.postingDate = settings.postingDate;
    context.updateClaimStatusDenied = settings.updateClaimStatusDenied;
    if (context.header.insuranceCode.isEmpty()) {
        result.stopMessage = QStringLiteral("Unable to post EOB, Insurance Company Unknown");
        return result;
    }
    context.carrier = practice.carrier(context.header.insuranceCode);
    context.codes = practice.codes();
    if (!context.carrier.found) {
        result.stopMessage = QStringLiteral("Could not find specified insurance code. ") + context.header.insuranceCode;
        return result;
    }

    PostingBatch batch(work_, practice_, linesPerBatch_);
    auto finish = [&] {
        batch.flush();
        LedgerUnit unit;
        unit.kind = LedgerUnit::Kind::Finish;
        unit.identity = QStringLiteral("deposit remainders");
        auto settled = [&](const QString &failure) {
            if (!failure.isEmpty())
                result.messages << QStringLiteral("Deposit remainders were not cleared: ") + failure;
        };
        try {
            batch.add(unit, [&](LedgerUnit &u) {
                practice.clearDepositRemainders(u.changes);
                return true;
            }, {}, settled);
            batch.flush();
        } catch (const Error &e) {
            settled(e.message());
        }
    };

    const QString noDeposit = QStringLiteral("EOB was not posted. Unable to find Deposit.");
    if (context.header.depositId != 0 && !practice.depositExists(context.header.depositId)) {
        result.stopMessage = noDeposit;
        finish();
        return result;
    }
    // The deposit is made when the first line has something to write: a posting that writes no line
    // leaves no deposit behind.
    auto haveDeposit = [&] {
        if (context.header.depositId != 0)
            return true;
        batch.flush();
        LedgerUnit unit;
        unit.kind = LedgerUnit::Kind::Deposit;
        auto settled = [&](const QString &failure) {
            if (!failure.isEmpty()) {
                result.messages << failure;
                context.header.depositId = 0;
            }
        };
        try {
            batch.add(unit, [&](LedgerUnit &u) {
                u.depositEntry = practice.insertDeposit(context.header, context.carrier, context.postingDate, u.changes);
                u.identity = QStringLiteral("deposit %1, check %2, amount %3")
                                 .arg(u.depositEntry).arg(context.header.checkNumber, context.header.paymentAmount.format(2));
                context.header.depositId = u.depositEntry;
                return true;
            }, {}, settled);
            batch.flush();
        } catch (const Error &e) {
            settled(e.message());
        }
        if (context.header.depositId != 0 && practice.depositExists(context.header.depositId))
            return true;
        result.stopMessage = noDeposit;
        return false;
    };

    const PostingPlanner planner(context);
    const std::vector<ClaimRow> claims = work.claims();
    // Lines whose earlier posting could not be settled are left alone until someone looks at them.
    QSet<QPair<int, int>> unsettled;
    for (const LedgerUnit &u : PostingLedger(work_).units(LedgerUnit::InProgress))
        unsettled.insert({u.id2100, u.id2110});
    if (progress)
        progress->beginJob(int(claims.size()));
    bool toldMissingCode = false;
    // Charges whose reversal in this remittance was not posted: their corrections wait with it.
    QSet<int> reversalsFailed;
    // A line that was not posted: counted, named in the messages, and its reason stored.
    auto lineFailed = [&](const ClaimRow &claim, const LineRow &line, const QString &failure) {
        ++result.linesFailed;
        if (claim.reversal())
            reversalsFailed.insert(line.chargeEntry);
        result.messages << QStringLiteral("%1 line %2: Posting failed: %3").arg(claim.patientControl).arg(line.id2110).arg(failure);
        // A line whose payment was found posted keeps that reason: it is what lets its adjustments post later.
        if (line.postingReason == QLatin1String(texts::SimilarPayment))
            return;
        try {
            batch.writeWork([&work, id2100 = line.id2100, id2110 = line.id2110, reason = QString::fromLatin1(texts::PostingFailed) + failure] {
                work.setLineReason(id2100, id2110, reason);
            });
        } catch (const Error &) {
            // The summary still names the line.
        }
    };
    bool stopped = false;
    for (const ClaimRow &claim : claims) {
        if (stopped)
            break;
        for (const LineRow &line : claim.lines) {
            if (PostingPlanner::waitsForTakebackCode(claim, line))
                ++result.linesWaiting;
        }
        if (progress)
            progress->nextItem(QStringLiteral("Posting 835 Content."));
        if (planner.wantsDeniedNote(claim) && claim.claimNumber > 0) {
            LedgerUnit unit;
            unit.kind = LedgerUnit::Kind::Note;
            unit.id2100 = claim.id2100;
            unit.identity = QStringLiteral("claim %1, chart %2, check %3").arg(claim.claimNumber).arg(claim.chart, context.header.checkNumber);
            auto settled = [&result, patientControl = claim.patientControl](const QString &failure) {
                if (!failure.isEmpty())
                    result.messages << QStringLiteral("The denial note of %1 was not written: %2").arg(patientControl, failure);
            };
            try {
                batch.add(unit, [&planner, &practice, &claim = claim](LedgerUnit &u) {
                    const DeniedNote note = planner.planDeniedNote(claim, practice.claimComment(claim.claimNumber, claim.chart),
                                                                   practice.claimDocumentation(claim.claimNumber, claim.chart));
                    practice.writeDeniedNote(claim, note, u.changes);
                    return true;
                }, {}, settled);
            } catch (const Error &e) {
                settled(e.message());
            }
        }
        if (!PostingPlanner::postsClaim(claim))
            continue;
        for (const LineRow &line : claim.lines) {
            if (!PostingPlanner::postsLine(line))
                continue;
            if (!planner.hasWork(line)) {
                ++result.linesPostedBefore;
                continue;
            }
            QString failure;
            if (unsettled.contains({line.id2100, line.id2110}))
                failure = QStringLiteral("an earlier posting of this line is unfinished");
            else if (!claim.reversal() && reversalsFailed.contains(line.chargeEntry))
                failure = QStringLiteral("its reversal in this remittance was not posted; the two post together");
            else if (!haveDeposit()) {
                stopped = true;
                break;
            } else try {
                // Filled by the write, read by the marks once the batch is committed.
                const auto plan = std::make_shared<LinePlan>();
                const auto wrote = std::make_shared<bool>(false);
                LedgerUnit unit;
                unit.kind = LedgerUnit::Kind::Line;
                unit.id2100 = line.id2100;
                unit.id2110 = line.id2110;
                // The write may run again while the batch is open (PostingBatch): it holds what it needs.
                const bool joined = batch.add(unit, [&planner, &practice, &header = context.header, postingDate = context.postingDate,
                                                     &claim = claim, &line = line, plan, wrote](LedgerUnit &u) {
                    const Charge charge = practice.charge(line.chargeEntry);
                    *plan = planner.planLine(claim, line, charge);
                    if (!plan->failures.isEmpty())
                        return false;   // all or nothing: a line with a part that cannot post writes nothing
                    u.identity = identityOf(header, line, claim, *plan);
                    const std::vector<int> entries = practice.postLine(plan->transactions, charge, plan->allowedAmount, header,
                                                                       postingDate, u.changes);
                    for (std::size_t i = 0; i < entries.size(); ++i) {
                        const Transaction &t = plan->transactions[i];
                        if (t.adjustmentIndex < 0)
                            u.paymentEntry = entries[i];
                        else
                            u.adjustmentEntries.emplace_back(line.adjustments[std::size_t(t.adjustmentIndex)].rowId, entries[i]);
                    }
                    *wrote = !u.changes.empty();
                    return true;
                },
                // Verdicts and the line's reason go with the entry numbers, in the same work transaction.
                [&work, &line, plan]() {
                    for (const Verdict &v : plan->verdicts)
                        work.setVerdict(line.adjustments[std::size_t(v.adjustmentIndex)], v);
                    if (line.postingReason.startsWith(QLatin1String(texts::PostingFailed)))
                        work.setLineReason(line.id2100, line.id2110, QString());
                },
                [&, claimAt = &claim, lineAt = &line, wrote](const QString &why) {
                    if (why.isEmpty())
                        ++(*wrote ? result.linesPosted : result.linesPostedBefore);
                    else
                        lineFailed(*claimAt, *lineAt, why);
                });
                if (plan->missingPaymentCode && !toldMissingCode) {
                    toldMissingCode = true;
                    result.messages << QStringLiteral("The insurance %1 has no Default Payment Code, so its payments cannot be "
                                                      "posted. Choose one in the ERA Autopost Adjustment List and post again.")
                                           .arg(context.header.insuranceCode);
                }
                if (!joined)
                    failure = plan->failures.join(QStringLiteral("; "));
            } catch (const Error &e) {
                failure = e.message();
            } catch (const platform::MoneyOverflow &e) {
                failure = QString::fromUtf8(e.what());
            }
            if (!failure.isEmpty())
                lineFailed(claim, line, failure);
        }
    }
    finish();
    if (progress)
        progress->endJob();
    return result;
}

}  // namespace posting
