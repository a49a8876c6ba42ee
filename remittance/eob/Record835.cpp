/*
 * Copies a reviewed remittance from the ERA working tables into the practice database, claim by
 * claim. run() reads the header and the claims, filters them with takesPart() and isRecorded(),
 * and passes the rest through plan() and then apply(). plan() touches no database: it only
 * computes the rows, amounts and notes, while apply() does the writing in one transaction per
 * claim. A failure therefore ends the run but leaves the claims before it recorded.
 */
#include "remittance/eob/Record835.h"

#include "platform/ProgressReporter.h"
#include "platform/db/Query.h"
#include "remittance/eob/PrimaryResultsStore.h"
#include "remittance/era/EraWorkReader.h"

#include <cmath>

using platform::Money;

namespace {

// Compared as exact text with the status of claims and of service lines, so it must match what the
// working tables hold.
const QString kCanBePosted = QStringLiteral("Can be posted");

// Rounds to whole units, halves away from zero: 2.5 becomes 3. A missing, infinite or NaN quantity
// gives no units, as lround() has no usable result for the last two.
std::optional<int> units(const std::optional<double> &quantity)
{
    if (!quantity || !std::isfinite(*quantity))
        return std::nullopt;
    return int(std::lround(*quantity));
}

AdjustmentReason reason(const EraWorkAdjustment &a) { return {a.reasonCode, a.amount, units(a.quantity)}; }

// Qualifiers outside the table change nothing. When one occurs twice in a claim, the later amount
// replaces the earlier one; they are not added up.
void setAmount(ClaimResult &r, const EraWorkAmount &a)
{
    static const std::pair<const char *, std::optional<Money> ClaimResult::*> targets[] = {
        {"AU", &ClaimResult::coverageAmount}, {"D8", &ClaimResult::discountAmount},
        {"DY", &ClaimResult::perDayLimit},    {"F5", &ClaimResult::patientAmountPaid},
        {"T", &ClaimResult::tax},             {"T2", &ClaimResult::preTaxClaimTotal},
    };
    for (const auto &[qualifier, member] : targets) {
        if (a.qualifier == QLatin1String(qualifier))
            r.*member = a.amount;
    }
}

// Claim-level adjustments: a row opens the next group when its group code differs from the open
// group's or the open group is full; rows beyond the sixth group are dropped.
void fillClaimGroups(ClaimResult &r, const std::vector<EraWorkAdjustment> &adjustments)
{
    // No group is open at first. The test for group < 0 must stay first in the condition below,
    // since it keeps groups[-1] from being read.
    int group = -1, slot = kReasonsPerGroup;
    for (const EraWorkAdjustment &a : adjustments) {
        // Only neighbouring rows share a group: CO, CO, PR, CO fills three groups, the last a
        // second CO. Seven CO rows in succession fill group 1 and put the seventh into group 2.
        if (group < 0 || a.groupCode != r.groups[group].groupCode || slot == kReasonsPerGroup) {
            if (++group == kClaimGroups)
                return;
            r.groups[group].groupCode = a.groupCode;
            slot = 0;
        }
        r.groups[group].reasons[slot++] = reason(a);
    }
}

// Line-level adjustments: one row per run of up to six reasons of one group; the row that opens a
// row brings the charge's notes.
void fillLine(ClaimRecording::Line &line, const EraWorkClaim &claim, const EraWorkLine &in, const RecordOptions &options)
{
    const auto &rows = in.adjustments;
    // There is no increment here because the inner loop moves i. It always takes at least the
    // opening row, whose group code matches itself, so the outer loop ends.
    for (std::size_t i = 0; i < rows.size();) {
        const EraWorkAdjustment &opening = rows[i];
        if (!opening.rule.statementNote.isEmpty())
            line.notes << opening.rule.statementNote;
        // Gives a note such as "12.50 CO-45". Only the opening row adds notes, so the other
        // reasons of its run appear in the row but not in the documentation.
        if (options.recordAdjustments)
            line.notes << opening.amount.format(2) + QLatin1Char(' ') + opening.groupCode + QLatin1Char('-') + opening.reasonCode;
        LineResult row;
        row.entry = line.chargeEntry;
        row.chart = claim.chart;
        row.claim = claim.claimNumber;
        row.group.groupCode = opening.groupCode;
        // Eight CO adjustments in succession become two rows, one with six reasons and one with
        // two.
        for (int m = 0; m < kReasonsPerGroup && i < rows.size() && rows[i].groupCode == row.group.groupCode; ++m, ++i)
            row.group.reasons[m] = reason(rows[i]);
        line.rows.push_back(std::move(row));
    }
}

}  // namespace

// Both connections are kept by reference and must outlive this object; `progress` may be null.
Record835::Record835(platform::db::Connection &work, platform::db::Connection &practice, RecordOptions options,
                     ProgressReporter *progress)
    : work_(work), practice_(practice), options_(std::move(options)), progress_(progress)
{
}

// The comparison is case-sensitive: the prefix "AB" takes "AB1234" but not "ab1234".
bool Record835::takesPart(const EraWorkClaim &claim, const RecordOptions &options)
{
    return !options.useChartPrefix || claim.patientControl.startsWith(options.chartPrefix);
}

bool Record835::isRecorded(const EraWorkClaim &claim)
{
    return claim.claimStatus == QLatin1String("1") && claim.clmSeq == 1
           && (claim.status == kCanBePosted || claim.reason == QLatin1String("Can not be completely posted"));
}

ClaimRecording Record835::plan(const EraWorkHeader &header, const EraWorkClaim &claim, const RecordOptions &options)
{
    ClaimRecording out;
    ClaimResult &r = out.claim;
    r.chart = claim.chart;
    r.claim = claim.claimNumber;
    // None when the remittance has no payment date: never a zero date.
    if (header.paymentDate.isValid())
        r.adjudicationDate = header.paymentDate;
    // The sign is dropped, so a total payment of -25.00 is recorded as 25.00.
    r.payerAmountPaid = claim.totalPayment.abs();
    r.patientResponsible = claim.patientResponsibility;
    if (claim.moa) {
        r.reimbursementRate = claim.moa->reimbursementRate;
        r.hcpcsPayable = claim.moa->hcpcsPayable;
        r.esrdPaid = claim.moa->esrdPaid;
        for (int i = 0; i < kRemarkCodes; ++i)
            r.remarkCodes[i] = claim.moa->remarkCodes[i];
    }
    // Runs after the fields above and sets others than they do, so the order between them does not
    // matter.
    for (const EraWorkAmount &a : claim.amounts)
        setAmount(r, a);
    fillClaimGroups(r, claim.adjustments);
    for (const EraWorkLine &in : claim.lines) {
        if (in.chargeEntry == 0)   // matched to no charge
            continue;
        ClaimRecording::Line line;
        line.chargeEntry = in.chargeEntry;
        line.allowedAmount = in.allowed;
        // A line with another status is still planned, with its allowed amount but without rows or
        // notes. apply() then deletes the charge's old rows and puts none in their place.
        if (in.status == kCanBePosted)
            fillLine(line, claim, in, options);
        out.lines.push_back(std::move(line));
    }
    return out;
}

// Everything runs on the practice connection between the start of the transaction and its commit,
// so an exception from any statement skips the commit for the whole claim.
void Record835::apply(const ClaimRecording &recording)
{
    PrimaryResultsStore store(practice_);
    platform::db::Transaction transaction(practice_);
    store.replaceClaim(recording.claim);
    for (const ClaimRecording::Line &line : recording.lines) {
        // Old rows go before the new ones are inserted, or this delete would remove the new rows
        // as well.
        store.deleteLines(line.chargeEntry, recording.claim.chart);
        // Skipped when the remittance carried no allowed amount, so that the charge keeps the one
        // it has.
        if (line.allowedAmount)
            store.setAllowedAmount(line.chargeEntry, *line.allowedAmount);
        store.appendDocumentation(line.chargeEntry, line.notes);
        for (const LineResult &row : line.rows)
            store.insertLine(row);
    }
    transaction.commit();
}

Record835::Result Record835::run()
{
    Result result;
    EraWorkReader era(work_);
    try {
        const std::optional<EraWorkHeader> header = era.header();
        // Checked before any claim is read, so nothing is written without an insurance code.
        if (!header || header->insuranceCode.isEmpty()) {
            result.message = QStringLiteral("Unable to post EOB, Insurance Company Unknown");
            return result;
        }
        // plan() reads the segments, adjustments and lines straight from these claims, so they
        // must be loaded here.
        const std::vector<EraWorkClaim> claims = era.claims({.segments = true});
        if (progress_)
            progress_->beginJob(int(claims.size()));
        for (const EraWorkClaim &claim : claims) {
            if (!takesPart(claim, options_)) {
                ++result.skipped;
                continue;
            }
            if (progress_)
                progress_->nextItem(QStringLiteral("Recording 835 Content."));
            if (!isRecorded(claim)) {
                ++result.skipped;
                continue;
            }
            // Counted only after apply() returns, so a claim whose recording failed is not in
            // `recorded`.
            apply(plan(*header, claim, options_));
            ++result.recorded;
        }
    } catch (const platform::db::Error &e) {
        // The loop is left at the first database error; the counts reached so far are returned
        // with the message.
        result.message = e.message();
    }
    if (progress_)
        progress_->endJob();
    return result;
}
