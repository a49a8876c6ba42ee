#include "x12/X12Split.h"

namespace x12 {

std::vector<std::string> SplitByString(std::string_view text, std::string_view delimiter, std::string_view terminator)
{
    std::vector<std::string> parts;
    if (!delimiter.empty()) {
        for (auto at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter)) {
            parts.emplace_back(text.substr(0, at));
            text.remove_prefix(at + delimiter.size());
        }
    }
    const auto end = terminator.empty() ? std::string_view::npos : text.find(terminator);
    parts.emplace_back(end != std::string_view::npos && end > 0 ? text.substr(0, end) : text);
    return parts;
}

std::vector<std::string> SplitByChar(std::string_view text, char delimiter)
{
    std::vector<std::string> parts;
    for (auto at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter)) {
        parts.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    parts.emplace_back(text);
    return parts;
}

namespace {

// A file whose segments end with a line end: split at that character, the other line-end character
// dropped, empty lines skipped; the last segment counts even without its line end.
std::string splitAtLineEnds(const ISAHeader &header, std::string_view rest)
{
    const char terminator = header.segmentTerminator;
    std::string result;
    std::string segment;
    bool any = false;
    auto flush = [&] {
        if (!segment.empty()) {
            result += segment + '\r';
            segment.clear();
            any = true;
        }
    };
    for (char c : rest) {
        if (c == terminator)
            flush();
        else if (!IsLineEnd(c))
            segment += c;
    }
    flush();
    return any ? header.text.substr(0, 105) + '\r' + result : std::string();
}

}  // namespace

std::string SplitANSIText(std::string_view text)
{
    const ISAHeader header = ReadISAHeader(text);
    if (header.endsSegmentsAtLineEnds())
        return splitAtLineEnds(header, text.substr(header.consumed));

    std::string flat;
    flat.reserve(text.size());
    for (char c : text) {
        if (!IsLineEnd(c))
            flat += c;
    }
    if (!flat.starts_with("ISA") || flat.size() <= 106)
        return {};
    const char terminator = flat[105];
    std::string result = flat.substr(0, 106) + '\r';
    std::string_view rest = std::string_view(flat).substr(106);
    for (auto at = rest.find(terminator); at != std::string_view::npos; at = rest.find(terminator)) {
        result.append(rest.substr(0, at + 1));
        result += '\r';
        rest.remove_prefix(at + 1);
    }
    return result;
}

}  // namespace x12
