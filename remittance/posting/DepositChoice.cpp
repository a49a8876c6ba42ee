/*
 * Works out which deposit a remittance's check goes into, from the work header, the deposits found
 * for the check and a callback that recognises the remittance's own. choose sets the own deposits
 * aside, then tells the cases apart by how many are left, who made them and whether the payer
 * agrees. A refusal carries the text for the user, built by the helpers above it; the other
 * outcomes carry only a deposit number, or none for a new deposit.
 */
#include "remittance/posting/DepositChoice.h"

#include <QStringList>

namespace posting {

namespace {

QString shown(const QDate &date) { return date.toString(QStringLiteral("MM/dd/yyyy")); }

QString checkOf(const EraWorkHeader &header)
{
    // One arg call fills the three places together, so a percent sign in a payer's name is not
    // taken for a further place.
    return QStringLiteral("Check %1 of %2 (%3)")
        .arg(header.checkNumber, header.payerName.trimmed(), header.paymentAmount.roundedToCents().format(2));
}

QString alreadyInPractice(const EraWorkHeader &header, const CheckDeposit &deposit)
{
    const QString made = deposit.created.isValid() ? QStringLiteral(" on ") + shown(deposit.created) : QString();
    return QStringLiteral("%1 is already in the practice: it was posted%2 into deposit %3. It is not posted again.")
        .arg(checkOf(header), made)
        .arg(deposit.entry);
}

QString cannotTell(const EraWorkHeader &header, const std::vector<CheckDeposit> &deposits)
{
    QStringList named;
    for (const CheckDeposit &d : deposits) {
        named << QStringLiteral("deposit %1 of carrier %2, %3%4")
                     .arg(d.entry)
                     .arg(d.insuranceCode, d.byPosting ? QStringLiteral("made by a posting") : QStringLiteral("keyed by hand"),
                          d.created.isValid() ? QStringLiteral(" on ") + shown(d.created) : QString());
    }
    return QStringLiteral("%1 may be in the practice already: %2 carr%3 a check of the same number and amount (%4). "
                          "Whether that is this check cannot be told, so it is not posted: enter it by hand, or, if it "
                          "is this check, post it into that deposit by hand.")
        .arg(checkOf(header), deposits.size() == 1 ? QStringLiteral("one deposit") : QStringLiteral("%1 deposits").arg(deposits.size()),
             deposits.size() == 1 ? QStringLiteral("ies") : QStringLiteral("y"), named.join(QStringLiteral("; ")));
}

}  // namespace

DepositChoice DepositChoice::choose(const EraWorkHeader &header, const std::vector<CheckDeposit> &held,
                                    const std::function<bool(int)> &own)
{
    std::vector<CheckDeposit> others;
    for (const CheckDeposit &d : held) {
        // The number is compared first because own may be slow: the guard's callback opens work
        // folders one after another.
        if (d.entry != header.depositId && !own(d.entry))
            others.push_back(d);
    }
    if (header.depositId != 0) {
        // The remittance has its deposit; another posting's deposit of the check is a copy posted twice.
        for (const CheckDeposit &d : others) {
            // Only a deposit made by a posting stands in the way here. With own deposit 7 and a
            // deposit 9 keyed by hand, the loop passes 9 over and the answer is Own with 7; had a
            // posting made 9, the answer would be Refused.
            if (d.byPosting)
                return {Kind::Refused, 0, d.samePayer ? alreadyInPractice(header, d) : cannotTell(header, {d})};
        }
        return {Kind::Own, header.depositId, {}};
    }
    if (others.empty())
        return {};
    // A single deposit settles the matter only when the payer agrees. One of a different payer
    // falls through to the last return, as two or more do, and is refused as undecidable.
    if (others.size() == 1 && others.front().samePayer)
        return others.front().byPosting ? DepositChoice{Kind::Refused, 0, alreadyInPractice(header, others.front())}
                                        : DepositChoice{Kind::Held, others.front().entry, {}};
    return {Kind::Refused, 0, cannotTell(header, others)};
}

}  // namespace posting
