#pragma once

// Cutting X12 text into segments and elements. The reports, tracking and remittance parts of the
// program read acknowledgments, claim files and remittances through these.

#include <string>
#include <string_view>
#include <vector>

namespace ansisegments {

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

// The fixed-width interchange header as the readers take it: the first 104 characters that are not CR or
// LF, then the next two characters as they come (the component separator and the segment terminator).
struct ISAHeader {
    std::string text;           // the characters taken, at most 106
    std::size_t consumed = 0;   // characters of the input read, CR and LF included
    char elementSeparator = 0;  // the 4th character taken; 0 when the input is shorter
    char componentSeparator = 0;
    char segmentTerminator = 0;
    bool complete() const { return text.size() == 106; }
    // An interchange whose segments end with a line end (CR or LF as terminator). A line end where the
    // component separator belongs is a header broken over two lines instead, whose segments end otherwise.
    bool endsSegmentsAtLineEnds() const;
};
ISAHeader ReadISAHeader(std::string_view text);

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace ansisegments
