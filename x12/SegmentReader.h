#pragma once

// Reads the segments of an X12 interchange as it comes from a sender: on one line, a segment a line, or
// anything between. The text is read line by line; an ISA segment at the start of a line (or after a
// terminator) sets the separators for what follows (ProbeSeparators). Under a terminator each line is
// cut at every terminator, so a file that holds all its segments on one line reads the same as one
// written a segment a line; a line piece without a terminator is one segment, and so is every line of
// an interchange whose header ends without a terminator.

#include "x12/Segment.h"
#include "x12/Separators.h"

#include <string_view>

namespace x12 {

class SegmentReader {
public:
    enum class Problem {
        None,
        NotAnInterchange,     // the text does not begin with an ISA segment
        IncompleteHeader,     // an ISA segment without its component separator
    };

    // Whether `text` begins (after blanks and line ends) with an interchange header whose separators
    // can be read, and which they are.
    static bool Probe(std::string_view text, Separators *found = nullptr);

    // `text` must outlive the reader.
    explicit SegmentReader(std::string_view text) : text_(text) {}

    // The next segment; false at the end of the text or at a problem (then problem() says which, and
    // problemLine() where).
    bool next(Segment &segment);

    Problem problem() const { return problem_; }
    int problemLine() const { return problemLine_; }
    // The separators of the interchange being read.
    const Separators &separators() const { return separators_; }

private:
    bool fail(Problem problem);

    std::string_view text_;
    std::size_t at_ = 0;
    std::string_view rest_;   // what is left of the current line
    int line_ = 0;
    bool headerSeen_ = false;
    Separators separators_;
    Problem problem_ = Problem::None;
    int problemLine_ = 0;
};

}  // namespace x12
