#pragma once

#include "remittance/era/EraWorkRows.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace posting {

// An insurance deposit of the practice carrying a remittance's check: the same check number
// (CheckIdentity::keyOf, however spelt) and the same payment amount (PostingPracticeStore::depositsOfCheck).
struct CheckDeposit {
    int entry = 0;
    QDate created, depositDate;
    bool byPosting = false;   // made by a posting (its description is the posting's); else keyed by hand
    // The same carrier, or another carrier row whose payer ID agrees with the remittance's carrier's,
    // or either has none held; false when the practice holds different payer IDs for the two.
    bool samePayer = true;
    QString insuranceCode;
};

// Which deposit a remittance's check goes into: the one decision every posting makes, once, in the
// practice's posting turn, before anything is written. A check never gets a second deposit of its
// whole amount:
// - the remittance's own deposit (made by a posting of it, or chosen before) keeps it, unless another
//   posting's deposit holds the same check;
// - no other deposit holds the check: a new deposit, made when the first line writes (or, when none
//   does, at the end, so that the money is on record);
// - one deposit keyed by hand for the check, from the same payer: the check's payments are applied
//   from it; lines whose charges the clerk paid from it already are not paid again;
// - a deposit another posting made for the check (the same remittance through another 835 list, or
//   spelt another way): refused, naming it;
// - several deposits, or one whose payer ID differs from the remittance's carrier's: whether it is this
//   check cannot be told; refused, naming them, for the clerk to decide.
struct DepositChoice {
    enum class Kind { New, Own, Held, Refused };
    Kind kind = Kind::New;
    int entry = 0;      // Own, Held: the deposit
    QString message;    // Refused: why, naming the deposits

    // `held`: the deposits carrying the check; `own`: whether a posting of this remittance (any of its
    // work folders) made a deposit.
    static DepositChoice choose(const EraWorkHeader &header, const std::vector<CheckDeposit> &held,
                                const std::function<bool(int entry)> &own);
};

}  // namespace posting
