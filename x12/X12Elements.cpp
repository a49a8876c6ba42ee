#include "x12/X12Elements.h"

#include "x12/SpecialtyTaxonomyTable.h"
#include "x12/TextFilters.h"
#include "x12/X12Value.h"

#include <cmath>
#include <cstdlib>

namespace x12 {

namespace {

bool isDelimiter(char c)
{
    return c == ElementSeparator || c == ComponentSeparator || c == SegmentTerminator || c == '\r' || c == '\n';
}

// Whole units and a fraction of `scale` (100 or 1000) as "#.##"/"#.###": no leading zero, no trailing zeros.
std::string decimalText(bool negative, std::int64_t whole, std::int64_t fraction, int decimals)
{
    std::string text = negative ? "-" : "";
    if (whole != 0)
        text += std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, std::size_t(decimals) - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += '.' + digits;
    }
    return text;
}

// Appends the value as ElementValue makes it, in one pass and without a copy of its own: every
// element of every segment written goes through here.
void appendElementValue(std::string &out, std::string_view text)
{
    const std::size_t start = out.size();
    for (char c : text) {
        if (isDelimiter(c) || !IsX12Character(static_cast<unsigned char>(c)) || (c == ' ' && out.size() == start))
            continue;
        out += c;
    }
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
}

}  // namespace

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

std::string Cut(std::string_view text, std::size_t length)
{
    return std::string(text.substr(0, length));
}

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string RemoveDelimiters(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!isDelimiter(c) && IsX12Character(static_cast<unsigned char>(c)))
            clean += c;
    }
    return clean;
}

std::string ElementValue(std::string_view text)
{
    std::string value;
    value.reserve(text.size());
    appendElementValue(value, text);
    return value;
}

std::string TextElement(std::string_view text)
{
    return UpperCase(StripX12Delimiters(text));
}

std::string FormatElement(std::string_view text, int maxLength, char justification)
{
    std::string element = UpperCase(StripX12Delimiters(text));
    if (justification == 'L' || justification == 'l' || justification == 'R' || justification == 'r') {
        element = PadString(element, std::string_view(), maxLength, false);
        // A cut at a blank would leave a trailing blank, which receivers reject.
        while (!element.empty() && element.back() == ' ')
            element.pop_back();
    }
    return element;
}

std::string EndSegment(std::string_view segment)
{
    if (segment.empty())
        return {};
    if (segment.back() == SegmentTerminator)
        return std::string(segment);
    auto end = segment.size();
    while (end > 0 && (segment[end - 1] == ElementSeparator || segment[end - 1] == ComponentSeparator))
        --end;
    std::string finished(segment.substr(0, end));
    if (finished.find(ElementSeparator) == std::string::npos)
        return {};
    finished += SegmentTerminator;
    return finished;
}

std::string FormatAmount(platform::Money amount, bool zeroAsDigit, bool keepSign)
{
    const platform::Money value = (keepSign ? amount : amount.abs()).roundedToCents();
    if (value.isZero())
        return zeroAsDigit ? "0" : "";
    const std::int64_t cents = std::llabs(value.units() / 100);
    return decimalText(value.isNegative(), cents / 100, cents % 100, 2);
}

std::string FormatQuantity(double quantity, bool zeroAsDigit)
{
    const auto thousandths = std::llround(std::fabs(quantity) * 1000.0);
    if (thousandths == 0)
        return zeroAsDigit ? "0" : "";
    return decimalText(false, thousandths / 1000, thousandths % 1000, 3);
}

bool IsDecimal(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

bool IsD8Date(const QDate &date)
{
    // CCYY has four digits; 30 December 1899 is the empty date of older practice databases.
    return date.isValid() && date > QDate(1899, 12, 30) && date.year() <= 9999;
}

std::string D8Date(const QDate &date)
{
    if (!IsD8Date(date))
        return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const char digits[8] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                            char('0' + year % 10),   char('0' + month / 10),     char('0' + month % 10),
                            char('0' + day / 10),    char('0' + day % 10)};
    return std::string(digits, sizeof digits);
}

std::string SpecialtyToTaxonomy(std::string_view specialty)
{
    for (const auto &row : SpecialtyTaxonomyTable) {
        if (row.specialty == specialty)
            return std::string(row.taxonomy);
    }
    return {};
}

SegmentText::SegmentText(std::string_view tag) : text_(tag) {}

SegmentText &SegmentText::add(std::string_view element)
{
    text_ += ElementSeparator;
    appendElementValue(text_, element);
    return *this;
}

SegmentText &SegmentText::addComposite(std::initializer_list<std::string_view> components)
{
    return addComposite(std::vector<std::string>(components.begin(), components.end()));
}

SegmentText &SegmentText::addComposite(const std::vector<std::string> &components)
{
    text_ += ElementSeparator;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            text_ += ComponentSeparator;
        appendElementValue(text_, components[i]);
    }
    return *this;
}

}  // namespace x12
