#pragma once

#include "platform/Money.h"

#include <optional>
#include <vector>

namespace posting {

// The parts of one amount in whole cents, rounded together so that they add up to `total` (whole
// cents): each part is its amount rounded down or up to the cent, and the parts with the largest
// remainder below the cent are the ones rounded up, the earlier part first on a tie. Nullopt when no
// such rounding reaches `total` (it lies more than the parts' remainders away from their sum).
std::optional<std::vector<platform::Money>> partsInCents(const std::vector<platform::Money> &parts, platform::Money total);

// The parts rounded together to their sum rounded to the cent, which they always reach.
std::vector<platform::Money> partsInCents(const std::vector<platform::Money> &parts);

}  // namespace posting
