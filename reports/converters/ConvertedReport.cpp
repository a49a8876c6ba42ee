#include "reports/converters/ConvertedReport.h"

namespace reports {

ReportLines ReportLinesFromText(std::string_view text)
{
    ReportLines lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.emplace_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

void ConvertedReport::turnBlueUnlessRed()
{
    if (colour != ReportColour::Red)
        colour = ReportColour::Blue;
}

void ConvertedReport::markAcknowledgment(std::string_view code)
{
    if (code == "R")
        turnRed();
    else if (code != "A")
        turnBlueUnlessRed();
}

}  // namespace reports
