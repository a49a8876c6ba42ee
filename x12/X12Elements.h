#pragma once

// The element layer of the X12 text: formatting of single elements and amounts, and the finishing of
// every segment this program writes. Text here is ASCII bytes (see X12Value.h).

#include "platform/Money.h"

#include <QDate>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace x12 {

// Separators of every segment this program builds.
constexpr char ElementSeparator = '*';
constexpr char ComponentSeparator = ':';
constexpr char SegmentTerminator = '~';

// Free text as an element: delimiters removed, upper-cased, never cut here. A text longer than its
// element is cut where its segment is written (FitElementLengths), which tells the cut.
std::string TextElement(std::string_view text);

// Delimiters removed, upper-cased and, when the justification is "L", "l", "R" or "r", cut to
// `maxLength` characters (without a blank left at the cut). A short text is never padded.
std::string FormatElement(std::string_view text, int maxLength, char justification = 'L');

// Finishes a segment: an empty text stays empty; a text already ending in "~" is kept; otherwise every
// trailing "*" and ":" is removed and "~" appended, and a segment left without any element ("N3~")
// becomes the empty string. Counting belongs to the SegmentWriter, which counts what it writes.
std::string EndSegment(std::string_view segment);

// An amount in the "#.##" form: at most two decimals (rounded half away from zero), no trailing zeros,
// no leading zero before the point (0.5 gives ".5"), "-" in front of a negative amount when
// `keepSign`, else its absolute value. Zero gives "0" when `zeroAsDigit`, else the empty string.
std::string FormatAmount(platform::Money amount, bool zeroAsDigit, bool keepSign);
// A quantity in the same form with at most three decimals, never signed.
std::string FormatQuantity(double quantity, bool zeroAsDigit);

// An X12 decimal number (R): an optional "-" or "+", digits and at most one point, at least one digit.
bool IsDecimal(std::string_view text);

// A date as "YYYYMMDD"; a null or invalid date, one not after 30 December 1899 (the empty date of older
// practice databases) or one after the year 9999 gives the empty string.
std::string D8Date(const QDate &date);
// Whether D8Date can write the date (otherwise it gives an empty text).
bool IsD8Date(const QDate &date);

// The taxonomy code of a practice-software provider specialty code (exact, case-sensitive), or empty.
std::string SpecialtyToTaxonomy(std::string_view specialty);

// Small text helpers of the builders (ASCII).
std::string UpperCase(std::string_view text);
std::string Cut(std::string_view text, std::size_t length);
std::string Trimmed(std::string_view text);
// The text without "*", ":", "~" and without any character outside the X12 sets (IsX12Character):
// what every builder does to every value it writes, so that no value can end a segment or open an
// element of its own, and the file carries only what the guides allow.
std::string RemoveDelimiters(std::string_view text);
// One value as an element or component of a segment: RemoveDelimiters, then without blanks at either
// end (a tab or line break typed at the end of a value folds to a blank, and a receiver rejects an
// element that ends in one). Every element this program writes is made by it, through SegmentText.
std::string ElementValue(std::string_view text);

// The text of one segment being built: the tag, then each element after a "*". Every element and
// component is made by ElementValue on the way in (no delimiters, no characters outside the X12 sets,
// no blanks at its ends). Empty elements keep their "*" inside the segment; EndSegment drops the
// trailing ones.
class SegmentText {
public:
    explicit SegmentText(std::string_view tag);

    SegmentText &add(std::string_view element);
    // Components joined by ":"; each component is freed of delimiters first.
    SegmentText &addComposite(std::initializer_list<std::string_view> components);
    SegmentText &addComposite(const std::vector<std::string> &components);

    const std::string &text() const { return text_; }
    std::string finish() const { return EndSegment(text_); }

private:
    std::string text_;
};

}  // namespace x12
