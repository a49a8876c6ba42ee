#pragma once

// Text filters used when values go into X12 segments, phone numbers and fixed-width fields. Each comes
// for QString (windows, settings) and for byte strings (the X12 text layer, which works on ASCII bytes).

#include <QString>

#include <string>
#include <string_view>

namespace x12 {

// The characters "0" to "9" of the text, in order.
QString DigitsOnly(const QString &text);
std::string DigitsOnly(std::string_view text);

// The text without any "*", ":", "~", CR or LF, and without trailing blanks and control characters.
QString StripX12Delimiters(const QString &text);
std::string StripX12Delimiters(std::string_view text);

// The characters "0"-"9", "A"-"Z", "a"-"z" (and blanks when `keepBlanks`), in order; all else dropped.
QString AlphaNumOnly(const QString &text, bool keepBlanks = false);
std::string AlphaNumOnly(std::string_view text, bool keepBlanks = false);

// A text longer than `length` is cut to its first `length` characters; a shorter one gets `pad` added
// (length - text length) times, in front when `onLeft`, else at the end. An empty pad only cuts.
QString PadString(const QString &text, const QString &pad, int length, bool onLeft);
std::string PadString(std::string_view text, std::string_view pad, int length, bool onLeft);

}  // namespace x12
