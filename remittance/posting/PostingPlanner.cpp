/*
 * Turns a reviewed remittance line into the transactions to write, working only on the line, the
 * charge as last read and the context. planLine() rounds the line to cents, plans the payment,
 * then walks the adjustments with a running total of what is applied, and transaction() works out
 * signs and columns from each code's type. Before that, recheck() and rechecked() compare the line
 * with the charge again and take out what is already there. Failures and verdicts are returned in
 * the plan, so a caller has to read them along with the transactions. The denial note and the
 * deposit's description are built here too.
 */
#include "remittance/posting/PostingPlanner.h"

#include "remittance/posting/PartsInCents.h"
#include "remittance/posting/PostingTexts.h"

#include <algorithm>

namespace posting {

namespace {

// Code types whose adjustments change the charge's "Adjustment Amount": adjustments, withholds and
// takebacks.
constexpr const char *AdjustingTypes = "STUV";

bool oneOf(const QString &type, const char *letters)
{
    return type.size() == 1 && QByteArray(letters).contains(type.at(0).toLatin1());
}

}  // namespace

bool PostingPlanner::postsClaim(const EraWorkClaim &claim)
{
    return claim.status == QLatin1String(texts::CanBePosted);
}

// A line can be refused by status and still be taken up: rechecked() leaves such a line, and
// planLine() then skips its payment but still weighs its adjustments.
bool PostingPlanner::postsLine(const EraWorkLine &line)
{
    return line.status == QLatin1String(texts::CanBePosted) || line.reason == QLatin1String(texts::SimilarPayment);
}

// The charge is not at hand here, so the one-cent rule looks at the row's amount alone; planLine()
// also wants the charge itself to be one cent.
bool PostingPlanner::hasWork(const EraWorkLine &line) const
{
    if (line.reason != QLatin1String(texts::SimilarPayment) && line.paymentEntry < 1 && line.apply)
        return true;
    const bool oneCentRule = context_.options.apply1CentCharges && !context_.carrier.writeOffCode.isEmpty();
    return std::any_of(line.adjustments.begin(), line.adjustments.end(), [&](const EraWorkAdjustment &row) {
        return row.entryNumber < 1
            && ((row.apply && !row.rule.adjustmentCode.isEmpty()) || (oneCentRule && row.amount == Money::fromCents(1)));
    });
}

bool PostingPlanner::waitsForTakebackCode(const EraWorkClaim &claim, const EraWorkLine &line)
{
    return (claim.reversal() && claim.reason == QLatin1String(texts::NoTakebackCode) && line.paymentEntry < 1)
        || line.reason == QLatin1String(texts::ReversalHeld);
}

QString PostingPlanner::hashTwoDecimals(Money amount)
{
    // Relies on format() writing a zero before the point: 0.50 becomes .50 and -0.50 becomes -.50,
    // while 10.50 matches neither prefix and stays as it is.
    QString text = amount.format(2);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

// The fixed words before the date are also how depositsOfCheck() recognises a deposit made by a
// posting; after a change to them, deposits already stored would no longer be recognised.
QString PostingPlanner::depositDescription(const EraWorkHeader &header)
{
    return QStringLiteral("ERA AutoApply ") + header.paymentDate.toString(QStringLiteral("MM/dd/yyyy"));
}

// Builds one transaction, or adds a reason to the failures and returns nullopt. Amounts change
// sign here: a payment of 80.00 applied in full becomes amount -80.00, applied -80.00 and
// unapplied 0.00. The type comes from the code table, not from the posting's kind, so the code
// that is set up decides which columns of the charge change.
std::optional<Transaction> PostingPlanner::transaction(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge,
                                                       const Posting &p, QStringList &failures) const
{
    const auto code = context_.codes.constFind(p.code);
    if (p.code.isEmpty() || code == context_.codes.cend()) {
        failures << (p.code.isEmpty() ? QStringLiteral("no procedure code to post with")
                                      : QStringLiteral("code %1 is not a procedure code").arg(p.code));
        return std::nullopt;
    }
    // The payer number picks one of three insurance columns on the charge and the claim, so
    // anything outside 1 to 3 has to stop here.
    if (claim.clmSeq < 1 || claim.clmSeq > 3) {
        failures << QStringLiteral("no payer sequence");
        return std::nullopt;
    }
    if (line.chargeEntry <= 0 || !charge.exists || charge.entry != line.chargeEntry) {
        failures << QStringLiteral("charge %1 not found").arg(line.chargeEntry);
        return std::nullopt;
    }

    Transaction t;
    t.kind = p.kind;
    t.code = p.code;
    t.type = code->type;
    t.procedureDescription = code->description;
    t.description = p.description;
    t.payer = claim.clmSeq;
    const bool takeback = p.kind == Kind::TakebackPayment || p.kind == Kind::TakebackAdjustment;
    if (!takeback) {
        // For payments and adjustments the flag means the transaction carries no amount of its
        // own: a deductible of 25.00 gets amount 0.00 and unapplied 0.00, yet is applied as
        // -25.00.
        const bool noAmount = p.flag;
        t.amount = noAmount ? Money() : -p.amount;
        t.unapplied = noAmount ? Money() : -p.amount + p.amountToApply;
        t.applied = -p.amountToApply;
        t.lastPayment = t.type == QLatin1String("I");
        if (oneOf(t.type, "IP")) {
            if (!noAmount) {
                t.insurancePaid = -p.amountToApply;
                t.paidFlag = true;
            }
            t.claimStatusWhenDone = QStringLiteral("6");
        } else if (oneOf(t.type, AdjustingTypes) && !noAmount) {
            t.chargeAdjustment = -p.amountToApply;
        }
    } else {
        const bool deductible = t.type == QLatin1String("P");
        t.amount = deductible ? Money() : -p.amount;
        t.unapplied = deductible ? Money() : -p.amount + p.amountToApply;
        t.applied = -p.amount;
        if (t.type == QLatin1String("V")) {
            // For a takeback the same flag means the paid mark is cleared; planLine() sets it for
            // the payment taken back and not for the adjustments.
            if (p.flag) {
                t.paidFlag = false;
                t.claimStatusWhenDone = QStringLiteral("2");
            }
            t.chargeAdjustment = -p.amountToApply;
        } else if (p.kind == Kind::TakebackAdjustment) {
            // A takeback gives back what the adjustment it reverses took, in the column that took it: a
            // write-off's "Adjustment Amount", a payment code's insurance paid amount; a deductible took
            // nothing from the charge.
            if (oneOf(t.type, AdjustingTypes))
                t.chargeAdjustment = -p.amountToApply;
            else if (t.type == QLatin1String("I"))
                t.insurancePaid = -p.amountToApply;
        }
    }
    // The deposit moves by the whole amount, not by the part applied: a payment of 80.00 takes
    // 80.00 off its unapplied amount, and a takeback payment of -80.00 puts 80.00 back.
    t.depositUnapplied = p.updateDeposit ? t.amount : Money();
    return t;
}

std::optional<PostingPlanner::LineCents> PostingPlanner::inCents(const EraWorkLine &line, std::optional<Money> payment)
{
    std::vector<Money> parts{line.payment};
    Money total = line.payment;
    for (const EraWorkAdjustment &row : line.adjustments) {
        parts.push_back(row.amount);
        total += row.amount;
    }
    if (!payment) {
        const std::vector<Money> cents = partsInCents(parts);
        return LineCents{cents.front(), std::vector<Money>(cents.begin() + 1, cents.end())};
    }
    parts.erase(parts.begin());
    // The line's total rounded, else rounded the other way when it has a part of a cent.
    const Money rounded = total.roundedToCents();
    // A total of 15.014 tries 15.01 and then 15.02; 15.016 tries 15.02 and then 15.01. A total
    // already in whole cents gives the same value twice.
    const Money other = total == rounded ? rounded : total < rounded ? rounded - Money::fromCents(1) : rounded + Money::fromCents(1);
    for (const Money lineTotal : {rounded, other}) {
        if (auto adjustments = partsInCents(parts, lineTotal - *payment))
            return LineCents{*payment, std::move(*adjustments)};
    }
    return std::nullopt;
}

// The payment comes first and the adjustments follow in row order, because each posting changes
// the balance the next one is weighed against. A missing payment code or a refused transaction
// adds a failure without stopping the rest, so a plan can hold both transactions and failures;
// only amounts that cannot be rounded end it at once.
LinePlan PostingPlanner::planLine(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge) const
{
    LinePlan plan;
    // Every amount written is in cents: the line's parts as rounded together, and an amount to apply
    // that is its part's whole amount as that part.
    const auto known = context_.paymentCents.constFind({line.id2100, line.id2110});
    const std::optional<LineCents> rounded =
        inCents(line, known == context_.paymentCents.cend() ? std::nullopt : std::optional<Money>(*known));
    if (!rounded) {
        plan.failures << QStringLiteral("its amounts have more than two decimals and cannot be rounded to the cent so that "
                                        "they add up to the line's total and the check's; post it by hand");
        return plan;
    }
    const LineCents &cents = *rounded;
    // Compares the unrounded amounts: a part applied whole takes over its jointly rounded cents,
    // because rounding it alone could differ by a cent and leave that cent unapplied.
    auto toApply = [](Money amountToApply, Money amount, Money amountInCents) {
        return amountToApply == amount ? amountInCents : amountToApply.roundedToCents();
    };
    const Carrier &carrier = context_.carrier;
    const CarrierOptions &options = context_.options;
    // Applied amounts are negative, so the charge's amount plus this total is the open balance.
    // Type P postings stay out of it, just as the query in charge() leaves them out of the
    // starting figure.
    Money applied = charge.appliedNotDeductible;
    auto counts = [](const Transaction &t) { return t.type != QLatin1String("P"); };

    const bool similar = line.reason == QLatin1String(texts::SimilarPayment);
    if (!similar && line.paymentEntry < 1 && line.apply) {
        if (carrier.paymentCode.isEmpty()) {
            plan.missingPaymentCode = true;
            plan.failures << QStringLiteral("the insurance has no Default Payment Code");
        } else {
            const Money paymentToApply = toApply(line.amountToApply, line.payment, cents.payment);
            const Posting payment = claim.reversal()
                ? Posting{Kind::TakebackPayment, options.paymentTakebackCode, cents.payment, paymentToApply,
                          true, true, QStringLiteral("Insurance Takeback Payment")}
                : Posting{Kind::Payment, carrier.paymentCode, cents.payment, paymentToApply, true, false,
                          QStringLiteral("Insurance Payment")};
            if (auto t = transaction(claim, line, charge, payment, plan.failures)) {
                if (counts(*t))
                    applied += t->applied;
                plan.transactions.push_back(*t);
                plan.allowedAmount = line.allowed;
            }
        }
    }

    for (int i = 0; i < int(line.adjustments.size()); ++i) {
        const EraWorkAdjustment &row = line.adjustments[std::size_t(i)];
        if (row.entryNumber >= 1)
            continue;
        const Money amount = cents.adjustments[std::size_t(i)];
        const Money rowToApply = toApply(row.amountToApply, row.amount, amount);
        const Money cent = Money::fromCents(1);
        // Lets a 0.01 adjustment on a 0.01 charge through although its rule has no code; the
        // write-off code takes that place below.
        const bool oneCent = options.apply1CentCharges && charge.amount == cent && row.amount == cent
            && !carrier.writeOffCode.isEmpty();
        const bool ruled = row.apply && !row.rule.adjustmentCode.isEmpty();
        if (!ruled && !oneCent)
            continue;

        // A credit: the adjustment would take the charge below zero. A negative adjustment never does.
        const Money balance = charge.amount + applied;
        // With a charge of 100.00 and 80.00 applied the balance is 20.00: an adjustment of 30.00
        // causes a credit, while one of 20.00 closes the charge exactly and does not.
        const bool credit = amount > Money() && balance - amount < Money();
        const QString &when = options.whenAdjustmentCausesCredit;
        // A line whose payment is held as already paid weighs its adjustments against a payment that is
        // not its own: a part posted now could never be weighed again once that payment is taken out
        // (its posting undone, this remittance posted again), so such an adjustment waits whole.
        if (credit && (when == QLatin1String(texts::DoNotApply) || (similar && when == QLatin1String(texts::PartiallyApply)))) {
            plan.verdicts.push_back({i, false, QString::fromLatin1(texts::CanNotBePosted),
                                     QString::fromLatin1(texts::CausesCredit), row.amountToApply});
            continue;
        }
        Money amountToApply = rowToApply;
        if (ruled) {
            // Partially applied, the adjustment closes the charge's open balance and no more.
            const bool partial = credit && when == QLatin1String(texts::PartiallyApply);
            // In that example 20.00 is applied and 10.00 stays unapplied on the transaction. The
            // floor of zero matters when the charge is already overpaid, where the balance is
            // negative. With an option other than the two tested here, the adjustment is applied
            // in full and the credit is allowed.
            amountToApply = partial ? std::max(balance, Money()) : amount;
            const QString reason = partial ? QString::fromLatin1(texts::CreditCreated) : QString();
            if (amountToApply != rowToApply || row.status != QLatin1String(texts::CanBePosted)
                || row.reason != reason)
                plan.verdicts.push_back({i, true, QString::fromLatin1(texts::CanBePosted), reason, amountToApply});
        }
        if (!row.apply)
            continue;

        const QString code = oneCent && row.rule.adjustmentCode.isEmpty() ? carrier.writeOffCode : row.rule.adjustmentCode;
        Posting adjustment{Kind::Adjustment, code, amount, amountToApply, false, false,
                           QStringLiteral("Insurance Adjustment %1-%2").arg(row.groupCode, row.reasonCode)};
        // The reversal is tested first, so its rows become takebacks even when their code is of
        // type P.
        if (claim.reversal()) {
            adjustment.kind = Kind::TakebackAdjustment;
            adjustment.description = QStringLiteral("Insurance Takeback Adjustment");
        } else if (context_.codes.value(code).type == QLatin1String("P")) {
            adjustment.kind = Kind::Deductible;
            adjustment.flag = true;
            adjustment.description = QStringLiteral("Insurance Deductible ") + hashTwoDecimals(amount);
        }
        if (auto t = transaction(claim, line, charge, adjustment, plan.failures)) {
            t->adjustmentIndex = i;
            if (counts(*t))
                applied += t->applied;
            plan.transactions.push_back(*t);
        }
    }
    return plan;
}

namespace {

// Whether an application like `amount` (a payment, or an adjustment: not of an insurance payment) of
// the claim's payer is on the charge.
bool appliedLike(const EraWorkClaim &claim, const Charge &charge, Money amount, bool adjustment)
{
    const QString payer = QString::number(claim.clmSeq);
    return std::any_of(charge.applications.begin(), charge.applications.end(), [&](const Application &a) {
        // Applications are stored negated, with the payer as a digit: 80.00 from payer 1 matches
        // -80.00 with "1". An adjustment skips insurance payments, so that an equal payment is not
        // mistaken for it; a payment is compared with applications of every type.
        return a.amount == -amount && a.whoPaid == payer && !(adjustment && a.insurancePayment);
    });
}

}  // namespace

bool PostingPlanner::heldAsPaid(const EraWorkLine &line)
{
    return line.paymentEntry < 1
        && (line.reason == QLatin1String(texts::SimilarPayment) || line.reason == QLatin1String(texts::CompleteForPayer));
}

bool PostingPlanner::stillPaid(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge)
{
    if (claim.clmSeq < 1 || claim.clmSeq > 3 || !charge.exists)
        return true;   // nothing the review weighed can have changed
    return charge.paidByCheckCopy != 0 || appliedLike(claim, charge, line.payment, false)
        || charge.insurancePaid[std::size_t(claim.clmSeq - 1)];
}

// A similar payment still lets the adjustments be checked, as they may post without it, while a
// payer already marked paid ends the check. rechecked() reads only similarPayment and
// similarAdjustments, so the caller has to act on completeForPayer and paidByCheckCopy itself.
LineRecheck PostingPlanner::recheck(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge)
{
    LineRecheck out;
    // A check pays a charge once: what another copy of it applied there holds back the whole line
    // (its payment, adjustments and write-offs), whichever payer sequence that copy was posted as.
    if (charge.paidByCheckCopy != 0) {
        out.paidByCheckCopy = charge.paidByCheckCopy;
        out.similarPayment = line.paymentEntry < 1 && line.reason != QLatin1String(texts::SimilarPayment);
        return out;
    }
    if (claim.clmSeq < 1 || claim.clmSeq > 3 || !charge.exists)
        return out;
    auto applied = [&](Money amount, bool adjustment) { return appliedLike(claim, charge, amount, adjustment); };
    if (line.paymentEntry < 1 && line.reason != QLatin1String(texts::SimilarPayment)) {
        if (applied(line.payment, false)) {
            out.similarPayment = true;
        } else if (charge.insurancePaid[std::size_t(claim.clmSeq - 1)]) {
            out.completeForPayer = true;
            return out;
        }
    }
    for (int i = 0; i < int(line.adjustments.size()); ++i) {
        const EraWorkAdjustment &row = line.adjustments[std::size_t(i)];
        if (row.entryNumber < 1 && row.apply && applied(row.amount, true))
            out.similarAdjustments.push_back(i);
    }
    return out;
}

// The copy is meant for planLine(): the reason set here makes it skip the payment and hold back an
// adjustment that could only be applied in part.
EraWorkLine PostingPlanner::rechecked(const EraWorkLine &line, const LineRecheck &recheck)
{
    EraWorkLine out = line;
    if (recheck.similarPayment) {
        out.status = QString::fromLatin1(texts::CanNotBePosted);
        out.reason = QString::fromLatin1(texts::SimilarPayment);
        out.apply = false;
    }
    for (int i : recheck.similarAdjustments)
        out.adjustments[std::size_t(i)].apply = false;
    return out;
}

std::vector<Verdict> PostingPlanner::recheckVerdicts(const EraWorkLine &line, const LineRecheck &recheck)
{
    std::vector<Verdict> out;
    for (int i : recheck.similarAdjustments)
        out.push_back({i, false, QString::fromLatin1(texts::CanNotBePosted), QString::fromLatin1(texts::SimilarAdjustment),
                       line.adjustments[std::size_t(i)].amountToApply});
    return out;
}

bool PostingPlanner::wantsDeniedNote(const EraWorkClaim &claim) const
{
    return context_.updateClaimStatusDenied && claim.claimStatus.trimmed() == QLatin1String("4");
}

// Each text is judged on its own by whether it contains the check number, so posting the same
// check again adds nothing where the note already stands. The note goes in front of the existing
// text. A payer number outside 1 to 3 leaves the claim alone, but the documentation is still
// handled.
DeniedNote PostingPlanner::planDeniedNote(const EraWorkClaim &claim, const QString &comment,
                                          const std::vector<std::pair<int, QString>> &documentation) const
{
    const EraWorkHeader &h = context_.header;
    const QString amount = h.paymentAmount.isNegative() ? QStringLiteral("-$") + (-h.paymentAmount).format(2)
                                                        : QStringLiteral("$") + h.paymentAmount.format(2);
    DeniedNote out;
    out.note = h.payerName + QStringLiteral(" Denied this claim on ") + h.paymentDate.toString(QStringLiteral("MM-dd-yyyy"))
        + QLatin1Char('\r') + QStringLiteral(" Check number ") + h.checkNumber + QLatin1Char('\r')
        + QStringLiteral(" Check Amount ") + amount + QLatin1Char('\r');
    // An empty check number is never found, so every posting adds the note again.
    auto carries = [&](const QString &text) { return !h.checkNumber.isEmpty() && text.contains(h.checkNumber); };
    if (!carries(comment) && claim.clmSeq >= 1 && claim.clmSeq <= 3) {
        out.setClaim = true;
        out.comment = out.note + comment;
    }
    for (const auto &[entry, text] : documentation) {
        if (!carries(text))
            out.documentation.emplace_back(entry, out.note + text);
    }
    return out;
}

}  // namespace posting
