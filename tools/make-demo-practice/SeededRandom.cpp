#include "tools/make-demo-practice/SeededRandom.h"

namespace demo {

int SeededRandom::between(int low, int high)
{
    if (high <= low)
        return low;
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - low) + 1;
    // Reject the top partial block of the 64-bit range so every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return int(std::int64_t(low) + std::int64_t(draw % span));
}

QString SeededRandom::digits(int count, bool leadingNonZero)
{
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + between(i == 0 && leadingNonZero ? 1 : 0, 9));
    return out;
}

}  // namespace demo
