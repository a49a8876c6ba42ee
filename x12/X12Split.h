#pragma once

// Cutting X12 text into segments and elements: the small splitters under the segment readers
// (SegmentReader, X12LineSplitter) and the one-segment-a-line form of a whole interchange.

#include "x12/Separators.h"

#include <string>
#include <string_view>
#include <vector>

namespace x12 {

// Cuts `text` at each `delimiter`. The rest after the last delimiter is added up to the first
// `terminator` when that lies at its second character or later, else whole ("~" stays "~"). Item 0 of a
// segment split this way is its tag and item n element n.
std::vector<std::string> SplitByString(std::string_view text, std::string_view delimiter, std::string_view terminator);

// Cuts `text` at each `delimiter`; the rest after the last one is added even when empty.
std::vector<std::string> SplitByChar(std::string_view text, char delimiter);

// An interchange as text with one segment per line, every line ended by CR: the 106-character ISA first,
// then each segment with its terminator. CR and LF of the input are not part of the result, except that
// a file whose terminator is itself CR or LF is split at it (its lines then end with the CR alone).
// Anything that is not an interchange beginning with "ISA" and longer than its header gives "".
std::string SplitANSIText(std::string_view text);

}  // namespace x12
