#include "x12/X12LineSplitter.h"

#include "x12/X12Split.h"

namespace x12 {

Segment X12LineSplitter::split(std::string_view line)
{
    constexpr std::size_t kElementSeparatorAt = 3;
    if (IsInterchangeHeader(line) && line.size() > kElementSeparatorAt) {
        elementSeparator_ = std::string(1, line[kElementSeparatorAt]);
        terminator_ = std::string(1, line.back());
    }
    return Segment(SplitByString(line, elementSeparator_, terminator_));
}

}  // namespace x12
