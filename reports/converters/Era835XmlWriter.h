#pragma once

// Turns an 835 remittance (one segment per line) into the XML document that a stylesheet ("835.xsl")
// shows: the envelope and loops as nested elements, one element per segment with one child per element,
// claim totals, and a summary of the adjustment reason and remark codes met.

#include "reports/converters/ConvertedReport.h"
#include "x12/Separators.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace reports {

// Every "&", "!", "/", "<" and ">" replaced by a blank, so that a value never changes the document.
std::string CleanXMLString(std::string_view text);

// Descriptions of the codes for the summary. An empty function stands for a support table that does not
// exist (no summary is written for it); an empty description means the code is not in the table.
struct Era835XmlLookups {
    std::function<std::string(const std::string &reasonCode)> adjustmentReason;
    std::function<std::string(const std::string &remarkCode)> remark;
};

struct Era835XmlDocument {
    std::string xml;
    // What the reports index shows of the remittance: N1*PR name, TRN02, BPR02 with two decimals and
    // BPR16 as it stands (CCYYMMDD when it is a date).
    std::string payerName;
    std::string checkNumber;
    std::string amount;
    std::string paymentDate;
};

class Era835XmlWriter {
public:
    // The separators of an 835 taken from its interchange header (x12::SegmentReader, any layout);
    // nothing when the text does not begin with a readable header.
    static std::optional<x12::Separators> Probe(const ReportLines &lines);

    // The document of the 835 lines, read in any layout with the separators of its own header;
    // `fileName` is the 835's name without folder. Throws std::runtime_error, naming the line, for a
    // segment that cannot become an element, for a text that cannot be read as X12, and for an amount
    // whose claim totals Money cannot hold.
    static Era835XmlDocument Write(const ReportLines &lines, std::string_view fileName, const Era835XmlLookups &lookups);
};

}  // namespace reports
