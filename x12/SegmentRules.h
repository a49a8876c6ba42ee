#pragma once

// The rules of the 837 guides (004010X098A1, 004010X096A1) on single segments beyond the lengths of
// their elements: the code lists of the codes this program writes, the forms of dates and times, and
// the elements a segment cannot go without.

#include "x12/ElementLengths.h"

#include <string_view>

namespace x12 {

// Hands every element of a finished segment that breaks one of these rules to `fault`: a DMG03 other
// than F, M or U; a DTP03 that is not a date, time or range in the form DTP02 names; a REF without its
// REF02, or a REF*4N whose REF02 is not one of its codes; an N3 without its street, an N4 without city,
// state or postal code of a US or Canadian address, a state that is not a state or province code, or a
// US ZIP code with anything but digits; an
// NM1 that names nothing but carries other elements, or a subscriber, patient or supervising provider
// without a first name; a
// PER qualifier without its number; an NM1 of the submitter, receiver, a payer or the billing or pay-to
// provider without its identifier; a CLM without its identifier, charge or facility code; an SV2
// without its revenue code, a procedure qualifier without its code; an SVD without its payer, amount or
// units; an MOA remark code not of the remark code list's shape; an SBR without its payer
// responsibility, an AMT without its qualifier or amount, an OI without its assignment or release code; a health care code date that is not
// a date, a value code without its amount. Cheap on the segments it has no rule for.
void CheckSegmentRules(std::string_view segment, const ElementFaultHandler &fault);

// Whether a text is a state or province code of the US or Canada (the guides' code source 22).
bool IsStateOrProvinceCode(std::string_view code);
// Whether a text is the code of a US state, territory or military post office ("TX", "AA", "AE", "AP").
bool IsUsStateCode(std::string_view code);

// Whether a text has the shape of a code of the published remark code list: "M", "MA" or "N", then
// digits ("M15", "MA130", "N130"); upper case only.
bool IsRemarkCode(std::string_view code);
inline constexpr const char *kRemarkCodeForm = "a remark code: M, MA or N followed by digits";

// Whether a text is a date "CCYYMMDD" that the claim file can carry (IsD8Date).
bool IsD8Text(std::string_view text);

}  // namespace x12
