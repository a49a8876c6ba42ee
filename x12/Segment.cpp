#include "x12/Segment.h"

#include "x12/X12Split.h"

namespace x12 {

const std::string &Segment::element(int n) const
{
    static const std::string empty;
    return has(n) ? elements_[static_cast<std::size_t>(n)] : empty;
}

void Segment::assign(std::string_view text, char elementSeparator, int line)
{
    line_ = line;
    std::size_t count = 0;
    for (;;) {
        const std::size_t at = text.find(elementSeparator);
        const std::string_view part = text.substr(0, at);
        if (count < elements_.size())
            elements_[count].assign(part);
        else
            elements_.emplace_back(part);
        ++count;
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    elements_.resize(count);
}

std::vector<std::string> Segment::components(int n, char componentSeparator) const
{
    if (!has(n))
        return {};
    return SplitByChar(elements_[static_cast<std::size_t>(n)], componentSeparator);
}

}  // namespace x12
