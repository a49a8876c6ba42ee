#pragma once

// Reads an acknowledgment line by line, one segment per line. An ISA line sets the separators for the
// lines after it: its 4th character separates elements and its last character ends the segment. Lines
// before the first ISA are split at nothing, so they stay whole.

#include <string>
#include <string_view>
#include <vector>

namespace reports {

class X12Segment {
public:
    explicit X12Segment(std::vector<std::string> items) : items_(std::move(items)) {}

    const std::string &id() const { return element(0); }
    // Element n (item 0 is the segment ID); one the segment does not hold reads as empty.
    const std::string &element(int n) const;
    // Whether the segment holds element n, even an empty one.
    bool has(int n) const { return n >= 0 && static_cast<std::size_t>(n) < items_.size(); }

private:
    std::vector<std::string> items_;
};

class X12LineSplitter {
public:
    static bool IsInterchangeHeader(std::string_view line) { return line.starts_with("ISA"); }

    // Splits one line with the separators in force, first taking new ones from an ISA line.
    X12Segment split(std::string_view line);

private:
    std::string elementSeparator_ = std::string(1, '\0');
    std::string terminator_ = std::string(1, '\0');
};

}  // namespace reports
