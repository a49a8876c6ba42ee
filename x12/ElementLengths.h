#pragma once

// The shortest and longest value each element of the segments this program writes may carry, from the
// 004010 data element dictionary, and the fitting of a finished segment into them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace x12 {

// How an element that is too long is dealt with: free text (names, addresses, descriptions, notes) is
// cut at its maximum; an identifier, code or number is never cut, for a cut one would name something
// else. The length of a number counts its digits only, as the dictionary does (no sign, no point).
enum class ElementKind { Text, Identifier, Number };

// One element the dictionary names: its number, kind, maximum length, name and minimum length.
struct DataElement {
    int number;
    ElementKind kind;
    int maxLength;
    const char *name;
    int minLength = 1;
};

// What is wrong with an element the guides would reject.
enum class ElementFaultKind {
    TooLong,      // an identifier, code or number longer than its maximum
    TooShort,     // a value shorter than its element's minimum ("A" as a city)
    NotANumber,   // a number element holding anything but digits, one point and a leading "-"
    NotACode,     // a code outside the guide's list for the element (DMG03 "N")
    NotADate,     // a date, time or date range that is not one (DTP03 "XY00" as a time)
    Missing,      // a required element left empty ("REF*IG" with no REF02)
    Cut,          // free text longer than its element, cut to its maximum: told, the guides take the cut text
};

// One element of a finished segment that the guides would reject.
struct ElementFault {
    std::string_view segment;   // the whole segment as written
    std::string_view tag;       // "NM1"
    int position = 0;           // of the element, from 1 (NM109: 9)
    int component = 0;          // of the component within a composite element, from 1; 0 for a simple element
    const DataElement *element = nullptr;   // may be null for an element the dictionary does not name
    std::string_view value;
    ElementFaultKind kind = ElementFaultKind::TooLong;
    const char *expected = "";  // for NotACode and NotADate: what the element takes ("F, M or U")
};
using ElementFaultHandler = std::function<void(const ElementFault &)>;

// The dictionary entry of the element at a position of a segment (and a component of a composite),
// or nullptr when this program's segments have none there.
const DataElement *ElementAt(std::string_view tag, int position, int component = 0);

// Fits a finished segment ("NM1*IL*1*...~") into the lengths and forms of its elements: free text that
// is too long is cut (without a blank left at the cut) and handed to `fault` as Cut; every identifier, code or number that is too
// long, every value shorter than its element's minimum and every number element that is not a number
// is handed to `fault` and left as it is. Returns the changed segment, or nothing when no text was cut.
// Segments without a layout here (ISA, IEA) pass unchecked.
std::optional<std::string> FitElementLengths(std::string_view segment, const ElementFaultHandler &fault);

}  // namespace x12
