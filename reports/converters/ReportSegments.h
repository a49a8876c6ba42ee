#pragma once

// The segments of an X12 report as the report view loaded it, read in any layout a sender writes
// (x12::SegmentReader: byte-order mark, indentation, wrapped lines, terminator at line starts, an
// unpadded header). Lines before the first interchange header are passed over.

#include "reports/converters/ConvertedReport.h"
#include "x12/Segment.h"
#include "x12/Separators.h"

#include <functional>
#include <string>

namespace reports {

// The report's lines joined again by LF.
std::string JoinedText(const ReportLines &lines);

// Calls `handle` with each segment and the separators in force. Returns false when the text holds no
// interchange that can be read, or stops at a damaged header.
bool ForEachX12Segment(const ReportLines &lines,
                       const std::function<void(const x12::Segment &, const x12::Separators &)> &handle);

}  // namespace reports
