#include "reports/converters/X12LineSplitter.h"

#include "claims/X12Split.h"

namespace reports {

const std::string &X12Segment::element(int n) const
{
    static const std::string empty;
    return has(n) ? items_[static_cast<std::size_t>(n)] : empty;
}

X12Segment X12LineSplitter::split(std::string_view line)
{
    constexpr std::size_t kElementSeparatorAt = 3;
    if (IsInterchangeHeader(line) && line.size() > kElementSeparatorAt) {
        elementSeparator_ = std::string(1, line[kElementSeparatorAt]);
        terminator_ = std::string(1, line.back());
    }
    return X12Segment(ansisegments::SplitByString(line, elementSeparator_, terminator_));
}

}  // namespace reports
