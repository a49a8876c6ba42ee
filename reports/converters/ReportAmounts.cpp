#include "reports/converters/ReportAmounts.h"

namespace reports {

namespace {

std::string_view withoutLeadingZeros(std::string_view text)
{
    const auto first = text.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

std::string FormatStrAmt(std::string_view amount)
{
    if (amount.empty())
        return "0.00";
    const auto point = amount.find('.');
    if (point == std::string_view::npos)
        return std::string(amount) + ".00";
    if (amount.size() - point - 1 == 1)
        return std::string(amount) + "0";
    return std::string(amount);
}

std::string TrimStrMoney(std::string_view amount)
{
    const std::string_view digits = withoutLeadingZeros(amount);
    if (digits.empty())
        return "0.00";
    if (digits.size() <= 2)
        return "0." + std::string(2 - digits.size(), '0') + std::string(digits);
    return std::string(digits.substr(0, digits.size() - 2)) + "." + std::string(digits.substr(digits.size() - 2));
}

std::string TrimStrInt(std::string_view number)
{
    const std::string_view digits = withoutLeadingZeros(number);
    return digits.empty() ? "0" : std::string(digits);
}

}  // namespace reports
