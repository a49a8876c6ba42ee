#pragma once

// Small text routines shared by the report converters.

#include <string>
#include <string_view>
#include <vector>

namespace reports {

// `count` characters of `text` from the 1-based position `from`; a position before the first character
// counts as the first, and what lies beyond the end is simply missing (never an error).
std::string Mid(std::string_view text, int from, int count);

// The text cut to `width` characters or filled with blanks on the right to `width`.
std::string Pad(std::string_view text, int width);

// A line of `width` copies of `c`.
std::string Rule(int width, char c = '-');

// The text cut into pieces of `width` characters, the last one shorter; nothing for an empty text.
std::vector<std::string> Chunks(std::string_view text, std::size_t width);

// A date written CCYYMMDD shown as MM-DD-CCYY.
std::string DateFromCCYYMMDD(std::string_view date);

}  // namespace reports
