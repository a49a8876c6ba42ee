#pragma once

#include "platform/Money.h"

namespace platform {

// An amount's characters as Money::format(decimals) gives them, written to the end of `buffer`; returns
// where they start. For writers that store many amounts and want no string made for each.
char *formatMoney(Money amount, char (&buffer)[32], int decimals);

}  // namespace platform
