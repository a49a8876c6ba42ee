#pragma once

// Amount texts as the clearinghouse reports show them.

#include <string>
#include <string_view>

namespace reports {

// An amount with two decimals: "" gives "0.00", "7" gives "7.00", ".5" gives ".50"; a text whose point
// is followed by no or by two and more characters is returned as it is ("12." and "12.345" stay).
std::string FormatStrAmt(std::string_view amount);

// An amount written without its point (two implied decimals), its leading zeros dropped:
// "0012345" gives "123.45", "05" gives "0.05", "000" gives "0.00".
std::string TrimStrMoney(std::string_view amount);

// A number without its leading zeros; nothing left gives "0".
std::string TrimStrInt(std::string_view number);

}  // namespace reports
