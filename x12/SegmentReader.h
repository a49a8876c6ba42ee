#pragma once

// Reads the segments of an X12 interchange in every layout senders write: all on one line, a segment a
// line, lines wrapped anywhere, segments indented or separated by blank lines, the terminator written at
// the start of each line ("\n~GS*..."), a UTF-8 byte-order mark in front, an interchange header (ISA)
// padded to its fixed widths or not. The separators come from the header itself: the element separator
// is its 4th character, the component separator follows the 16th element separator and the terminator
// is the next character that is not white space (ReadInterchangeHeader). Blanks, tabs, CR and LF between
// segments are skipped; CR and LF inside a segment are dropped (a wrapped line); a header whose
// component separator is followed by a line end and then a segment identifier ends its segments at line
// ends. The text is read one segment at a time, so a reader never holds more than one segment.

#include "x12/Segment.h"
#include "x12/Separators.h"

#include <string_view>

namespace x12 {

// The UTF-8 byte-order mark some senders put before the interchange.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Blank, tab, CR or LF: what may stand between segments.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An interchange header read from `text`, which begins with "ISA".
struct InterchangeHeader {
    Separators separators;       // terminator '\n' stands for "segments end at line ends"
    std::string segment;         // the header without CR, LF and terminator
    std::size_t length = 0;      // characters of `text` taken, the terminator included
    bool complete = false;       // 16 element separators and a component separator were found
};
InterchangeHeader ReadInterchangeHeader(std::string_view text);

class SegmentReader {
public:
    enum class Problem {
        None,
        NotAnInterchange,     // the text does not begin with an ISA segment
        IncompleteHeader,     // an ISA segment without its separators
    };

    // Whether `text` begins (after a byte-order mark, blanks and line ends) with an interchange header
    // whose separators can be read, and which they are.
    static bool Probe(std::string_view text, Separators *found = nullptr);

    // `text` must outlive the reader.
    explicit SegmentReader(std::string_view text);

    // The next segment; false at the end of the text or at a problem (then problem() says which, and
    // problemLine() where).
    bool next(Segment &segment);

    Problem problem() const { return problem_; }
    int problemLine() const { return problemLine_; }
    // The separators of the interchange being read.
    const Separators &separators() const { return separators_; }
    // How far into the text the reader is, in characters.
    std::size_t position() const { return at_; }

private:
    bool fail(Problem problem);
    // Moves to `to`, counting the line ends passed.
    void advance(std::size_t to);
    bool segmentsEndAtLineEnds() const { return IsLineEnd(separators_.terminator); }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool headerSeen_ = false;
    Separators separators_;
    Problem problem_ = Problem::None;
    int problemLine_ = 0;
    std::string joined_;   // a segment broken over lines, without its line ends
};

}  // namespace x12
