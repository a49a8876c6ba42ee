#pragma once

#include "remittance/posting/PostingPlan.h"

#include <utility>
#include <vector>

namespace posting {

// Decides, without a database, what the posting of a reviewed remittance writes: for each line the
// review marked postable, its payment (or takeback) and its adjustments, deductibles and takeback
// adjustments as new transactions with their applications and the amounts they change; the credit
// rule's verdicts; and the note of a denied claim. The posting reads the facts (the charge, what is
// already applied to it, the codes) just before it applies a line, so each plan sees what the lines
// before it wrote.
class PostingPlanner {
public:
    explicit PostingPlanner(const Context &context) : context_(context) {}

    // The posting takes up a claim the review marked "Can be posted", and of its lines those marked
    // "Can be posted" or "Similar payment exists" (whose adjustments may still post).
    static bool postsClaim(const EraWorkClaim &claim);
    static bool postsLine(const EraWorkLine &line);
    // Whether a line taken up still has a payment or an adjustment to write (so the remittance needs
    // its deposit); false when everything the review marked carries an entry number.
    bool hasWork(const EraWorkLine &line) const;
    // Lines the review held back until the carrier has a Payment Takeback Code: the lines of a reversal
    // withheld for it, and the corrections the review held with a reversal.
    static bool waitsForTakebackCode(const EraWorkClaim &claim, const EraWorkLine &line);

    LinePlan planLine(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge) const;

    // The amounts of a line in cents, as the posting writes them: its payment and every adjustment
    // rounded together, so that they add up to the line's total rounded to the cent. With `payment`
    // (the payment in cents as the remittance's payments are rounded together, Context::paymentCents)
    // the adjustments make up the rest; nullopt when they cannot, each within a cent of its amount.
    struct LineCents {
        Money payment;
        std::vector<Money> adjustments;   // in the order of the line's adjustments
    };
    static std::optional<LineCents> inCents(const EraWorkLine &line, std::optional<Money> payment = std::nullopt);

    // The review's checks of a line on its charge, made again on the charge as the posting's
    // transaction finds it: a payment like the line's by the same payer already applied, the charge
    // complete for the payer, an adjustment like a row's already applied; and, whatever the payer,
    // anything applied to the charge by another copy of the same check (Charge::paidByCheckCopy). The caller leaves out what
    // the review leaves out (reversals and the charges they reverse) and the charges this posting
    // wrote to itself.
    static LineRecheck recheck(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge);
    // The line as the recheck leaves it to post: its payment found applied, the rows found applied
    // not applied. The verdicts to store for the rows it takes out.
    static EraWorkLine rechecked(const EraWorkLine &line, const LineRecheck &recheck);
    static std::vector<Verdict> recheckVerdicts(const EraWorkLine &line, const LineRecheck &recheck);

    // A line the review held back as already paid: a payment like it by the same payer applied to its
    // charge (its own payment not posted), or the charge marked complete for the payer.
    static bool heldAsPaid(const EraWorkLine &line);
    // Whether the charge as it stands now still holds what held the line back: a payment like the
    // line's by the claim's payer, that payer's paid mark, or another copy of the check's payment. False when that payment is gone (its
    // posting undone since the review): the review would now let the line post.
    static bool stillPaid(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge);

    // A denied claim (status 4) gets the denial note when the setup asks for it.
    bool wantsDeniedNote(const EraWorkClaim &claim) const;
    // The note, given the claim's comment and its transactions' documentation (entry, text).
    DeniedNote planDeniedNote(const EraWorkClaim &claim, const QString &comment,
                              const std::vector<std::pair<int, QString>> &documentation) const;

    // "ERA AutoApply " and the payment date: the description of the remittance's deposit.
    static QString depositDescription(const EraWorkHeader &header);
    // "#.00": two decimals, no leading zero below one ("0.50" is ".50").
    static QString hashTwoDecimals(Money amount);

private:
    struct Posting {
        Kind kind;
        QString code;
        Money amount, amountToApply;
        bool updateDeposit = false;
        bool flag = false;   // NoAmount for payments and adjustments, ClearPaid for takebacks
        QString description;
    };
    std::optional<Transaction> transaction(const EraWorkClaim &claim, const EraWorkLine &line, const Charge &charge,
                                           const Posting &posting, QStringList &failures) const;

    const Context &context_;
};

}  // namespace posting
