#include "remittance/review/EraClaimMatcher.h"

#include "remittance/review/EraVerdicts.h"

#include <algorithm>

using namespace eraverdict;
using platform::Money;

namespace {

constexpr int ReversalStatus = 22;

// The chart number a claim names: the first eight characters of its patient control number.
QString chartOf(const EraWorkClaim &claim)
{
    QString chart = claim.patientControl.left(8);
    while (chart.endsWith(QLatin1Char(' ')))
        chart.chop(1);
    return chart;
}

bool isChargeType(const QString &type)
{
    return type.size() == 1 && type.at(0) >= QLatin1Char('A') && type.at(0) <= QLatin1Char('H');
}

// The claim status (CLP02) as a number; 0 when it is none.
int statusNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString whoPaid(int sequence) { return QString::number(sequence >= 1 && sequence <= 3 ? sequence : 0); }

// Whether a line of the claim has already stopped it: its charge missing, or another chart's.
bool stoppedByALine(const EraWorkClaim &claim)
{
    return claim.status == CanNotBePosted
        && (claim.reason == ChartMismatch || claim.reason == ChargeNotFound || claim.reason == NotFoundByQuery
            || claim.reason == NotFoundByQueryM1);
}

void mark(EraWorkLine &line, const QString &status, const QString &reason)
{
    line.status = status;
    line.reason = reason;
}

void refuse(EraWorkLine &line, const QString &reason)
{
    mark(line, CanNotBePosted, reason);
    line.apply = false;
}

void mark(EraWorkAdjustment &row, const QString &status, const QString &reason, bool apply)
{
    row.status = status;
    row.reason = reason;
    row.apply = apply;
}

}  // namespace

EraClaimMatcher::EraClaimMatcher(EraReviewPractice &practice, EraReviewCarrier carrier, EraReviewOptions options,
                                 EraInsuranceOptions insurance)
    : practice_(practice), carrier_(std::move(carrier)), options_(std::move(options)), insurance_(insurance)
{
}

std::vector<EraCrossoverUpdate> EraClaimMatcher::review(std::vector<EraWorkClaim> &claims,
                                                        const std::function<void()> &claimDone)
{
    reversedCharges_.clear();
    heldCharges_.clear();
    payerIds_.clear();
    crossovers_.clear();
    for (EraWorkClaim &claim : claims) {
        reviewClaim(claim);
        if (claimDone)
            claimDone();
    }
    return std::move(crossovers_);
}

void EraClaimMatcher::reviewClaim(EraWorkClaim &claim)
{
    // The prefix decides which claims belong to this set of working tables; the others keep their lines.
    if (options_.usePrefix && claim.patientControl.left(options_.prefix.size()) != options_.prefix) {
        claim.status = CanNotBePosted;
        claim.reason = PrefixMismatch;
        claim.clmSeq = 0;
        return;
    }

    const QString chart = chartOf(claim);
    std::vector<std::optional<EraPracticeCharge>> charges(claim.lines.size());
    if (!practice_.patientExists(chart)) {
        claim.status = CanNotBePosted;
        claim.reason = ChartNotFound;
    } else {
        claimStatus_ = statusNumber(claim.claimStatus);
        switch (claimStatus_) {
        case 1: case 19: sequence_ = 1; break;
        case 2: case 20: sequence_ = 2; break;
        case 3: case 21: sequence_ = 3; break;
        default: sequence_ = 0; break;
        }
        const bool postable = sequence_ != 0 || (claimStatus_ == ReversalStatus && insurance_.applyReversals);
        claim.status = postable ? CanBePosted : CanNotBePosted;
        claim.reason = postable ? QString() : NonPayment;
        claim.clmSeq = sequence_;
        // A reversal whose takeback has no code to be posted with is withheld, and with it its correction.
        if (postable && claimStatus_ == ReversalStatus && insurance_.paymentTakebackCode.trimmed().isEmpty()) {
            claim.status = CanNotBePosted;
            claim.reason = NoTakebackCode;
        }

        for (std::size_t i = 0; i < claim.lines.size(); ++i) {
            charges[i] = findCharge(claim.lines[i], chart);
            matchLine(claim, claim.lines[i], chart, charges[i]);
        }
    }

    if (claim.status != CanBePosted) {
        for (std::size_t i = 0; i < claim.lines.size(); ++i) {
            // A line whose charge was looked for and not found says so.
            const bool missing = claim.reason != ChartNotFound && !charges[i];
            refuse(claim.lines[i], missing ? claim.lines[i].reason : QString());
            if (charges[i])
                holdCorrections(*charges[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < claim.lines.size(); ++i)
        checkLine(claim, claim.lines[i], chart, charges[i]);
    // A claim paid at claim level only has no line to find its charges by: its chart is the one it
    // names, so that the posting can name it with the money it leaves to enter by hand.
    if (claim.lines.empty())
        claim.chart = chart;
}

// The charge a line names: by its entry number, or found by chart, date of service and procedure
// (and then the first modifier). Returns the charge the line is compared with from now on, which may
// be the remitted entry although the lookup by query failed.
std::optional<EraPracticeCharge> EraClaimMatcher::findCharge(EraWorkLine &line, const QString &chart)
{
    const int entry = line.chargeEntry;
    const bool alternative = insurance_.useAlternativeLookup;
    std::optional<EraPracticeCharge> byEntry = entry > 0 ? practice_.charge(entry) : std::nullopt;
    auto agrees = [&](const EraPracticeCharge &c) {
        return c.chartNumber == chart && c.dateFrom == line.dateFrom && c.procedureCode.left(5) == line.procedureCode
            && isChargeType(c.transactionType);
    };
    auto foundByQuery = [&](const EraPracticeCharge &c) {
        line.chargeEntry = c.entryNumber;
        mark(line, CanBePosted, FoundByQuery);
        return std::optional<EraPracticeCharge>(c);
    };

    if (byEntry && (!alternative || agrees(*byEntry)))
        return byEntry;
    if (!byEntry && entry > 0 && !alternative) {
        refuse(line, ChargeNotFound);
        return std::nullopt;
    }
    const std::vector<EraPracticeCharge> found = practice_.chargesOn(chart, line.dateFrom, line.procedureCode, std::nullopt);
    if (found.size() == 1)
        return foundByQuery(found.front());
    if (found.empty()) {
        refuse(line, NotFoundByQuery);
        return byEntry;
    }
    if (byEntry) {
        refuse(line, MultipleByQuery);
        return byEntry;
    }
    const std::vector<EraPracticeCharge> byModifier = practice_.chargesOn(chart, line.dateFrom, line.procedureCode, line.mod1);
    if (byModifier.size() == 1)
        return foundByQuery(byModifier.front());
    refuse(line, NotFoundByQueryM1);
    return std::nullopt;
}

void EraClaimMatcher::matchLine(EraWorkClaim &claim, EraWorkLine &line, const QString &chart,
                                const std::optional<EraPracticeCharge> &charge)
{
    const bool sameChart = charge && charge->chartNumber == chart;
    const bool chargeType = charge && isChargeType(charge->transactionType);
    const bool sameDate = charge && charge->dateFrom == line.dateFrom;
    const bool sameProcedure = charge && charge->procedureCode.left(5) == line.procedureCode;
    if (sameChart && chargeType && sameDate && sameProcedure) {
        claim.claimNumber = charge->claimNumber;
        claim.chart = charge->chartNumber;
        sequence_ = correctedSequence(sequence_, charge->claimNumber);
        claim.clmSeq = sequence_;
        if (claim.clmSeq == 1 && insurance_.modifyCrossOverStatus) {
            const EraCrossoverUpdate update{charge->claimNumber, charge->chartNumber,
                                            claim.claimStatus.trimmed() == QLatin1String("19")};
            if (std::find(crossovers_.begin(), crossovers_.end(), update) == crossovers_.end())
                crossovers_.push_back(update);
        }
        return;
    }
    // A line whose charge is missing or belongs to another chart stops the whole claim, with the
    // reason of the first such line. A missing charge is named as such (the line's reason, which it
    // keeps), not as another chart.
    if (!charge || !sameChart) {
        if (!stoppedByALine(claim)) {
            claim.status = CanNotBePosted;
            claim.reason = charge ? ChartMismatch : line.reason.isEmpty() ? ChargeNotFound : line.reason;
        }
    } else if (!chargeType) {
        mark(line, CanNotBePosted, InvalidType);
    } else if (!sameDate) {
        mark(line, CanNotBePosted, DateMismatch);
    }
}

// The payer sequence the remittance's carrier has on the practice claim: the carrier whose payer
// identifier equals the remittance carrier's, looked for first at the sequence the claim status
// gives. An empty identifier matches nothing: a carrier set up without one says nothing about the
// sequence.
int EraClaimMatcher::correctedSequence(int sequence, int claimNumber)
{
    if (carrier_.payerId.isEmpty())
        return sequence;
    auto it = payerIds_.constFind(claimNumber);
    if (it == payerIds_.constEnd())
        it = payerIds_.insert(claimNumber, practice_.claimPayerIds(claimNumber));
    const std::array<QString, 3> &ids = *it;
    std::array<int, 3> order{3, 1, 2};
    if (sequence == 1)
        order = {1, 2, 3};
    else if (sequence == 2)
        order = {2, 1, 3};
    for (int n : order) {
        if (ids[std::size_t(n - 1)] == carrier_.payerId)
            return n;
    }
    return sequence;
}

void EraClaimMatcher::checkLine(EraWorkClaim &claim, EraWorkLine &line, const QString &chart,
                                const std::optional<EraPracticeCharge> &charge)
{
    if (!charge)
        return;
    const bool reversed = reversedCharges_.contains(charge->entryNumber);
    [&] {
        if (claimStatus_ != ReversalStatus && heldCharges_.contains(charge->entryNumber) && !reversed)
            return refuse(line, ReversalHeld);
        const bool paid = line.paymentEntry >= 1
            || practice_.applicationExists(charge->entryNumber, -line.payment, whoPaid(sequence_), false);
        if (paid && !reversed) {
            if (line.paymentEntry <= 0)
                refuse(line, SimilarPayment);
            return;
        }
        if (charge->chartNumber != chart)
            return refuse(line, ChartMismatch);
        if (!isChargeType(charge->transactionType))
            return refuse(line, InvalidType);
        if (charge->dateFrom != line.dateFrom)
            return refuse(line, DateMismatch);
        if (sequence_ >= 1 && sequence_ <= 3 && charge->insurancePaid[std::size_t(sequence_ - 1)]
            && claimStatus_ != ReversalStatus && !reversed)
            return refuse(line, CompleteForPayer);
        if (claimStatus_ == ReversalStatus)
            reversedCharges_.insert(charge->entryNumber);
        mark(line, CanBePosted, QString());
        line.apply = !line.payment.isZero();
    }();

    if (line.status == CanBePosted || line.reason == SimilarPayment) {
        if (line.payment.isZero() && line.remarkAppliesToZeroPayment)
            line.apply = true;
        weighAdjustments(claim, line, *charge);
    }
    if (line.status != CanBePosted) {
        claim.reason = NotCompletelyPosted;
        // A reversal line whose takeback is already there (a zero payment) leaves nothing to hold.
        if (line.reason != SimilarPayment)
            holdCorrections(*charge);
    }
}

void EraClaimMatcher::holdCorrections(const EraPracticeCharge &charge)
{
    if (claimStatus_ == ReversalStatus && insurance_.applyReversals)
        heldCharges_.insert(charge.entryNumber);
}

// The rules of the line's adjustments, for a primary or a secondary claim. Secondary adjustments
// that pass are marked to post like primary ones: their rule's "apply on secondary claims" means
// just that.
void EraClaimMatcher::weighAdjustments(const EraWorkClaim &claim, EraWorkLine &line, const EraPracticeCharge &charge)
{
    const bool reversals = insurance_.applyReversals;
    const bool reversal = claimStatus_ == ReversalStatus && reversals;
    const bool primary = (claimStatus_ == 1 || claimStatus_ == 19 || reversal) && claim.clmSeq == 1;
    const bool secondary = (claimStatus_ == 2 || claimStatus_ == 20 || reversal) && claim.clmSeq == 2;
    if (!primary && !secondary)
        return;
    const bool oneCentOption = insurance_.apply1CentCharges;
    const bool reversed = reversedCharges_.contains(charge.entryNumber);
    const Money oneCent = Money::fromCents(1);

    for (EraWorkAdjustment &row : line.adjustments) {
        const EraWorkRule &rule = row.rule;
        const bool applies = primary ? rule.apply : rule.applySecondary;
        const bool reversalApplies = rule.applyReversal && claimStatus_ == ReversalStatus;
        if (!applies && !oneCentOption && !rule.applyZeroPayment && !(reversalApplies && reversals)) {
            mark(row, WillNotBePosted, primary ? NotPrimary : NotSecondary, false);
            continue;
        }
        auto adjusted = [&] {
            return row.entryNumber >= 1
                || practice_.applicationExists(charge.entryNumber, -row.amount, whoPaid(sequence_), true);
        };
        if (applies || reversalApplies) {
            if (adjusted() && !reversed)
                mark(row, CanNotBePosted, SimilarAdjustment, false);
            else if (rule.adjustmentCode.isEmpty())
                mark(row, WillNotBePosted, NoAdjustmentCode, false);
            else
                mark(row, CanBePosted, QString(), true);
        }
        if (!line.payment.isZero())
            continue;
        if (rule.applyZeroPayment && (secondary || (!line.apply && line.status == CanBePosted)))
            line.apply = true;
        if (oneCentOption && charge.amount == oneCent && row.amount == oneCent && !carrier_.writeOffCode.isEmpty()
            && row.entryNumber <= 0 && !practice_.applicationExists(charge.entryNumber, -row.amount, whoPaid(sequence_), true)) {
            line.apply = true;
            mark(row, CanBePosted, OneCentCharge, true);
        }
    }
}
