#include "remittance/posting/CheckIdentity.h"

#include <algorithm>

namespace posting {

bool CheckIdentity::isCopy(int deposit, const QString &checkNumber, platform::Money depositAmount) const
{
    return !number.isEmpty() && deposit > 0 && keyOf(checkNumber) == number && depositAmount == amount
        && std::find(ownDeposits.begin(), ownDeposits.end(), deposit) == ownDeposits.end();
}

}  // namespace posting
