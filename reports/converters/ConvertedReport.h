#pragma once

// What a converter gives back: the readable lines of a report and the colour of the whole report view.

#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The lines of a report, without line ends. Reports are ASCII text, read as bytes.
using ReportLines = std::vector<std::string>;

// The lines of a report file as the report view shows them: cut at CR LF, CR or LF; a last line without
// its line end counts, an empty text has no lines.
ReportLines ReportLinesFromText(std::string_view text);

// The colour of the whole report view. Plain is the window's text colour.
enum class ReportColour { Plain, Blue, Red };

struct ConvertedReport {
    ReportLines lines;
    ReportColour colour = ReportColour::Plain;

    void add(std::string line) { lines.push_back(std::move(line)); }
    void addEmpty() { lines.emplace_back(); }
    void turnRed() { colour = ReportColour::Red; }
    // Blue marks a partial acceptance; it never covers a rejection already shown in red.
    void turnBlueUnlessRed();
    // The colour that an acknowledgment code gives: "R" red, "A" none, anything else blue unless red.
    void markAcknowledgment(std::string_view code);
};

}  // namespace reports
