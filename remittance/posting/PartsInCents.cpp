#include "remittance/posting/PartsInCents.h"

#include <algorithm>
#include <numeric>

using platform::Money;

namespace posting {

std::optional<std::vector<Money>> partsInCents(const std::vector<Money> &parts, Money total)
{
    constexpr std::int64_t Cent = Money::Scale / 100;
    std::vector<Money> out;
    out.reserve(parts.size());
    std::vector<std::int64_t> remainder;
    Money down;
    for (const Money part : parts) {
        std::int64_t below = part.units() % Cent;
        if (below < 0)
            below += Cent;   // rounded down, toward minus infinity, for amounts below zero too
        out.push_back(Money::fromUnits(part.units() - below));
        remainder.push_back(below);
        down += out.back();
    }
    if (total.units() % Cent != 0 || total < down)
        return std::nullopt;
    std::int64_t up = (total - down).units() / Cent;
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
    for (std::size_t i : order) {
        if (up == 0 || remainder[i] == 0)
            break;
        out[i] += Money::fromUnits(Cent);
        --up;
    }
    if (up != 0)
        return std::nullopt;
    return out;
}

std::vector<Money> partsInCents(const std::vector<Money> &parts)
{
    const Money sum = std::accumulate(parts.begin(), parts.end(), Money());
    return *partsInCents(parts, sum.roundedToCents());
}

}  // namespace posting
