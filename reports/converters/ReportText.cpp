#include "reports/converters/ReportText.h"

#include "x12/TextFilters.h"

namespace reports {

std::string Mid(std::string_view text, int from, int count)
{
    if (from < 1)
        from = 1;
    const auto start = static_cast<std::size_t>(from - 1);
    if (count <= 0 || start >= text.size())
        return {};
    return std::string(text.substr(start, static_cast<std::size_t>(count)));
}

std::string Pad(std::string_view text, int width)
{
    return x12::PadString(text, " ", width, false);
}

std::string Rule(int width, char c)
{
    return std::string(static_cast<std::size_t>(width), c);
}

std::vector<std::string> Chunks(std::string_view text, std::size_t width)
{
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size(); at += width)
        pieces.emplace_back(text.substr(at, width));
    return pieces;
}

std::string DateFromCCYYMMDD(std::string_view date)
{
    return Mid(date, 5, 2) + "-" + Mid(date, 7, 2) + "-" + Mid(date, 1, 4);
}

}  // namespace reports
