#include "claims/SegmentWriter.h"

#include <string>

namespace ansisegments {

namespace {

std::string_view tagOf(std::string_view segment)
{
    return segment.substr(0, segment.find('*'));
}

}  // namespace

bool SegmentWriter::IsEnvelopeSegment(std::string_view segment)
{
    const std::string_view tag = tagOf(segment);
    return tag == "ISA" || tag == "IEA" || tag == "GS" || tag == "GE";
}

bool SegmentWriter::Write(std::string_view segment)
{
    if (segment.empty())
        return true;
    const bool counted = !IsEnvelopeSegment(segment);
    const int count = !counted ? segmentCounter_ : tagOf(segment) == "ST" ? 1 : segmentCounter_ + 1;

    std::string_view bytes = segment;
    std::string numbered;
    if (numberedSegmentMode_) {
        numbered.assign(segment);
        if (counted)
            numbered += std::to_string(count);
        numbered += "\r\n";
        bytes = numbered;
    }
    const auto size = qint64(bytes.size());
    if (out_.write(bytes.data(), size) != size) {
        error_ = out_.errorString();
        return false;
    }
    segmentCounter_ = count;
    return true;
}

}  // namespace ansisegments
