#pragma once

// The separators of an X12 interchange and the two ways its header (ISA) gives them: by fixed widths
// (ReadISAHeader: a header padded to its 106 characters) and by counting element separators
// (ProbeSeparators: a header whose elements may be shorter than their widths). Text here is bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace x12 {

// 0 stands for a separator not (yet) known; a terminator of 0 means segments end at the line end.
struct Separators {
    char element = 0;
    char component = 0;
    char terminator = 0;
};

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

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

// The separators of an interchange header at the start of `text`, found by counting: the element
// separator is its 4th character (which counts as the first), the component separator follows the 16th
// element separator and the terminator follows that. Nothing is checked of the rest of the header.
struct SeparatorProbe {
    Separators separators;
    bool hasComponent = false;    // the 16th element separator and a character after it were found
    bool hasTerminator = false;   // and a character after the component separator
    std::size_t length = 0;       // characters of the header read: up to the terminator, or all of `text`
};
SeparatorProbe ProbeSeparators(std::string_view text);

// The component separator follows this many element separators of the header.
constexpr int SeparatorsBeforeComponent = 16;

}  // namespace x12
