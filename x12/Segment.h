#pragma once

// One X12 segment cut into its elements: element 0 is the segment identifier, element n the n-th
// element after it (the positions in ElementPositions.h). Every reader of X12 text hands these out.

#include <string>
#include <string_view>
#include <vector>

namespace x12 {

class Segment {
public:
    Segment() = default;
    // `line`: the line of the file the segment was read from, 0 when the reader does not count lines.
    explicit Segment(std::vector<std::string> elements, int line = 0)
        : elements_(std::move(elements)), line_(line) {}

    // Makes this the segment `text` cut at `elementSeparator`, keeping the storage already held (a reader
    // that reuses one Segment allocates almost nothing per segment).
    void assign(std::string_view text, char elementSeparator, int line = 0);

    const std::string &id() const { return element(0); }
    // Element n; one the segment does not hold reads as empty.
    const std::string &element(int n) const;
    // Whether the segment holds element n, even an empty one.
    bool has(int n) const { return n >= 0 && static_cast<std::size_t>(n) < elements_.size(); }
    int line() const { return line_; }
    const std::vector<std::string> &elements() const { return elements_; }

    // Element n cut at `componentSeparator`, component 1 first; none when the segment does not hold it.
    std::vector<std::string> components(int n, char componentSeparator) const;

private:
    std::vector<std::string> elements_;
    int line_ = 0;
};

}  // namespace x12
