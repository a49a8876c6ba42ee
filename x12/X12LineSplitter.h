#pragma once

// Reads text that holds one segment a line (an acknowledgment or report as the reports index keeps it,
// normalised). An ISA line sets the separators for the lines after it: its 4th character separates
// elements and its last character ends the segment. Lines before the first ISA are split at nothing,
// so they stay whole.

#include "x12/Segment.h"

#include <string>
#include <string_view>

namespace x12 {

class X12LineSplitter {
public:
    static bool IsInterchangeHeader(std::string_view line) { return line.starts_with("ISA"); }

    // Splits one line with the separators in force, first taking new ones from an ISA line.
    Segment split(std::string_view line);

private:
    std::string elementSeparator_ = std::string(1, '\0');
    std::string terminator_ = std::string(1, '\0');
};

}  // namespace x12
