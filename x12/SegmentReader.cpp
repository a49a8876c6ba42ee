#include "x12/SegmentReader.h"

#include "x12/X12Split.h"

namespace x12 {

bool SegmentReader::Probe(std::string_view text, Separators *found)
{
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || !text.substr(start).starts_with("ISA"))
        return false;
    std::string_view header = text.substr(start);
    header = header.substr(0, header.find_first_of("\r\n"));
    const SeparatorProbe probe = ProbeSeparators(header);
    if (!probe.hasComponent)
        return false;
    if (found)
        *found = probe.separators;
    return true;
}

bool SegmentReader::fail(Problem problem)
{
    problem_ = problem;
    problemLine_ = line_;
    rest_ = {};
    at_ = text_.size();
    return false;
}

bool SegmentReader::next(Segment &segment)
{
    if (problem_ != Problem::None)
        return false;
    for (;;) {
        if (rest_.empty()) {
            if (at_ >= text_.size())
                return headerSeen_ ? false : fail(Problem::NotAnInterchange);
            std::size_t end = at_;
            while (end < text_.size() && !IsLineEnd(text_[end]))
                ++end;
            rest_ = text_.substr(at_, end - at_);
            ++line_;
            at_ = end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
            continue;
        }
        if (rest_.starts_with("ISA")) {
            const SeparatorProbe probe = ProbeSeparators(rest_);
            if (!probe.hasComponent)
                return fail(Problem::IncompleteHeader);
            separators_ = probe.separators;
            headerSeen_ = true;
        } else if (!headerSeen_) {
            return fail(Problem::NotAnInterchange);
        }
        std::string_view piece = rest_;
        const std::size_t cut = separators_.terminator ? rest_.find(separators_.terminator) : std::string_view::npos;
        if (cut != std::string_view::npos) {
            piece = rest_.substr(0, cut);
            rest_.remove_prefix(cut + 1);
        } else {
            rest_ = {};
        }
        if (!piece.empty()) {
            segment = Segment(SplitByChar(piece, separators_.element), line_);
            return true;
        }
    }
}

}  // namespace x12
