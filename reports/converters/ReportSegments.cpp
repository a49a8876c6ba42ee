#include "reports/converters/ReportSegments.h"

#include "x12/SegmentReader.h"

namespace reports {

std::string JoinedText(const ReportLines &lines)
{
    std::string text;
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + 1;
    text.reserve(size);
    for (const std::string &line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool ForEachX12Segment(const ReportLines &lines,
                       const std::function<void(const x12::Segment &, const x12::Separators &)> &handle)
{
    const std::string text = JoinedText(lines);
    std::string_view from = text;
    if (!x12::SegmentReader::Probe(from)) {
        const std::size_t isa = from.find("ISA");
        if (isa == std::string_view::npos)
            return false;
        from.remove_prefix(isa);
    }
    x12::SegmentReader reader(from);
    x12::Segment segment;
    bool any = false;
    while (reader.next(segment)) {
        any = true;
        handle(segment, reader.separators());
    }
    return any && reader.problem() == x12::SegmentReader::Problem::None;
}

}  // namespace reports
