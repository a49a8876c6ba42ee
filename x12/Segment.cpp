#include "x12/Segment.h"

#include "x12/X12Split.h"

namespace x12 {

const std::string &Segment::element(int n) const
{
    static const std::string empty;
    return has(n) ? elements_[static_cast<std::size_t>(n)] : empty;
}

std::vector<std::string> Segment::components(int n, char componentSeparator) const
{
    if (!has(n))
        return {};
    return SplitByChar(elements_[static_cast<std::size_t>(n)], componentSeparator);
}

}  // namespace x12
