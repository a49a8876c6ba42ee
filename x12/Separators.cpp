#include "x12/Separators.h"

namespace x12 {

ISAHeader ReadISAHeader(std::string_view text)
{
    ISAHeader header;
    while (header.consumed < text.size() && header.text.size() < 106) {
        const char c = text[header.consumed++];
        if (header.text.size() < 104 && IsLineEnd(c))
            continue;
        header.text += c;
        if (header.text.size() == 4)
            header.elementSeparator = c;
        else if (header.text.size() == 105)
            header.componentSeparator = c;
        else if (header.text.size() == 106)
            header.segmentTerminator = c;
    }
    return header;
}

bool ISAHeader::endsSegmentsAtLineEnds() const
{
    return complete() && text.starts_with("ISA") && IsLineEnd(segmentTerminator) && !IsLineEnd(componentSeparator);
}

SeparatorProbe ProbeSeparators(std::string_view text)
{
    SeparatorProbe probe;
    probe.length = text.size();
    if (text.size() < 4)
        return probe;
    probe.separators.element = text[3];
    int seen = 0;
    std::size_t at = 3;
    for (; at < text.size(); ++at) {
        if (text[at] == probe.separators.element && ++seen == SeparatorsBeforeComponent)
            break;
    }
    if (seen < SeparatorsBeforeComponent)
        return probe;
    ++at;
    if (at < text.size()) {
        probe.separators.component = text[at++];
        probe.hasComponent = true;
    }
    if (at < text.size()) {
        probe.separators.terminator = text[at++];
        probe.hasTerminator = true;
    }
    probe.length = at;
    return probe;
}

}  // namespace x12
