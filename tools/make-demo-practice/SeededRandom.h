#pragma once

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

namespace demo {

// The generator's only source of chance. std::mt19937_64 gives the same sequence everywhere; the
// standard distributions do not, so the draws below are made here, so one seed makes the same
// practice on every platform and library version.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    // A whole number from low to high, both included; unbiased.
    int between(int low, int high);
    // True in `percent` of the draws out of 100.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // `count` decimal digits; the first is not 0 when `leadingNonZero` is set.
    QString digits(int count, bool leadingNonZero = false);

    template <typename T>
    const T &pick(const std::vector<T> &items) { return items[std::size_t(between(0, int(items.size()) - 1))]; }

private:
    std::mt19937_64 engine_;
};

}  // namespace demo
