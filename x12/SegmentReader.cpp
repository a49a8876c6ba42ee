#include "x12/SegmentReader.h"

#include <cctype>
#include <cstring>

namespace x12 {

namespace {

bool startsSegment(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Blanks and tabs at the end of a segment, unless they separate its elements.
std::string_view trimEnd(std::string_view piece, const Separators &s)
{
    while (!piece.empty() && IsSpace(piece.back()) && piece.back() != s.element && piece.back() != s.component)
        piece.remove_suffix(1);
    return piece;
}

}  // namespace

InterchangeHeader ReadInterchangeHeader(std::string_view text)
{
    InterchangeHeader header;
    if (text.size() < 4 || !text.starts_with("ISA"))
        return header;
    const char element = text[3];
    if (IsSpace(element) || startsSegment(element))
        return header;
    header.separators.element = element;
    int seen = 0;
    std::size_t at = 3;
    // A header is about 106 characters; one that runs on much longer has lost its separators.
    constexpr std::size_t kLongestHeader = 256;
    for (; at < text.size() && seen < SeparatorsBeforeComponent && header.segment.size() < kLongestHeader; ++at) {
        const char c = text[at];
        if (IsLineEnd(c))
            continue;
        header.segment += c;
        if (c == element)
            ++seen;
    }
    header.segment.insert(0, "ISA");
    while (at < text.size() && IsLineEnd(text[at]))
        ++at;
    if (seen < SeparatorsBeforeComponent || at >= text.size()) {
        header.length = at;
        return header;
    }
    header.separators.component = text[at];
    header.segment += text[at++];
    header.complete = true;

    // The terminator: the next character, or, when white space follows the header, the first character
    // after it unless that begins the next segment (then the line end ends each segment).
    const std::size_t next = skipSpace(text, at);
    if (next == at) {
        header.separators.terminator = text[at];
        header.length = at + 1;
    } else if (next < text.size() && !startsSegment(text[next])) {
        header.separators.terminator = text[next];
        header.length = next + 1;
    } else {
        header.separators.terminator = '\n';
        header.length = at;
    }
    return header;
}

bool SegmentReader::Probe(std::string_view text, Separators *found)
{
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    text.remove_prefix(std::min(text.size(), skipSpace(text, 0)));
    const InterchangeHeader header = ReadInterchangeHeader(text.substr(0, 4096));
    if (!header.complete)
        return false;
    if (found)
        *found = header.separators;
    return true;
}

SegmentReader::SegmentReader(std::string_view text) : text_(text)
{
    if (text_.starts_with(ByteOrderMark))
        at_ = ByteOrderMark.size();
}

bool SegmentReader::fail(Problem problem)
{
    problem_ = problem;
    problemLine_ = line_;
    at_ = text_.size();
    return false;
}

void SegmentReader::advance(std::size_t to)
{
    for (std::size_t i = at_; i < to; ++i) {
        if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
            ++line_;
    }
    at_ = to;
}

bool SegmentReader::next(Segment &segment)
{
    if (problem_ != Problem::None)
        return false;
    for (;;) {
        advance(skipSpace(text_, at_));
        if (at_ >= text_.size()) {
            if (headerSeen_)
                return false;
            fail(Problem::NotAnInterchange);
            problemLine_ = 0;   // nothing but white space
            return false;
        }
        const std::string_view rest = text_.substr(at_);
        const int line = line_;
        if (rest.starts_with("ISA")) {
            const InterchangeHeader header = ReadInterchangeHeader(rest);
            if (!header.complete)
                return fail(Problem::IncompleteHeader);
            separators_ = header.separators;
            headerSeen_ = true;
            advance(at_ + header.length);
            segment.assign(header.segment, separators_.element, line);
            return true;
        }
        if (!headerSeen_)
            return fail(Problem::NotAnInterchange);

        std::size_t end;
        std::size_t after;
        if (segmentsEndAtLineEnds()) {
            end = rest.find_first_of("\r\n");
            end = end == std::string_view::npos ? rest.size() : end;
            after = end;
        } else {
            const void *hit = std::memchr(rest.data(), separators_.terminator, rest.size());
            end = hit ? std::size_t(static_cast<const char *>(hit) - rest.data()) : rest.size();
            after = hit ? end + 1 : end;
        }
        std::string_view piece = rest.substr(0, end);
        if (piece.find_first_of("\r\n") != std::string_view::npos) {
            joined_.clear();
            for (char c : piece) {
                if (!IsLineEnd(c))
                    joined_ += c;
            }
            piece = joined_;
        }
        piece = trimEnd(piece, separators_);
        advance(at_ + after);
        if (piece.empty())
            continue;
        segment.assign(piece, separators_.element, line);
        return true;
    }
}

}  // namespace x12
