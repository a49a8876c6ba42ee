#pragma once

// The longest value each element of the segments this program writes may carry, from the 004010 data
// element dictionary, and the fitting of a finished segment into them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace x12 {

// How an element that is too long is dealt with: free text (names, addresses, descriptions, notes) is
// cut at its maximum; an identifier, code or number is never cut, for a cut one would name something
// else. The length of a number counts its digits only, as the dictionary does (no sign, no point).
enum class ElementKind { Text, Identifier, Number };

// One element the dictionary names: its number, kind, maximum length and name.
struct DataElement {
    int number;
    ElementKind kind;
    int maxLength;
    const char *name;
};

// An identifier, code or number longer than its element's maximum.
struct ElementTooLong {
    std::string_view segment;   // the whole segment as written
    std::string_view tag;       // "NM1"
    int position = 0;           // of the element, from 1 (NM109: 9)
    int component = 0;          // of the component within a composite element, from 1; 0 for a simple element
    const DataElement *element = nullptr;
    std::string_view value;
};

// The dictionary entry of the element at a position of a segment (and a component of a composite),
// or nullptr when this program's segments have none there.
const DataElement *ElementAt(std::string_view tag, int position, int component = 0);

// Fits a finished segment ("NM1*IL*1*...~") into the maximum lengths of its elements: free text that is
// too long is cut (without a blank left at the cut), and every identifier, code or number that is too
// long is handed to `tooLong` and left as it is. Returns the changed segment, or nothing when no text
// was cut. Segments without a layout here (ISA, IEA) pass unchecked.
std::optional<std::string> FitElementLengths(std::string_view segment,
                                             const std::function<void(const ElementTooLong &)> &tooLong);

}  // namespace x12
