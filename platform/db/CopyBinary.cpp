/*
 * Builds COPY's binary stream by appending bytes to the caller's string; no state is kept between
 * calls. The order is one header, then for each row a field count followed by that many fields,
 * then one trailer. Each field is a 32-bit byte length and its value, high byte first. takes() has
 * to approve a value for its column type beforehand, because appendField() does not check again.
 */
#include "platform/db/CopyBinary.h"

#include "platform/db/PgValues.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform::db::copybinary {

namespace {

constexpr Oid Float8Oid = 701;
constexpr Oid TextOid = 25;
constexpr Oid VarcharOid = 1043;
// The server counts dates in days from 2000-01-01, the Julian day 2451545.
constexpr qint64 ServerEpochJulianDay = 2451545;

// Shifting the number, rather than copying its memory, gives the high byte first on any processor:
// 0x0102 goes out as 01 02.
void appendInt16(std::string &out, std::uint16_t n)
{
    const char bytes[2] = {char(n >> 8), char(n)};
    out.append(bytes, 2);
}

void appendInt32(std::string &out, std::uint32_t n)
{
    const char bytes[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    out.append(bytes, 4);
}

void appendInt64(std::string &out, std::uint64_t n)
{
    appendInt32(out, std::uint32_t(n >> 32));
    appendInt32(out, std::uint32_t(n));
}

// Overwrites four bytes already in `out`, for a length known only after its value has been
// written; `at + 4` must not pass the end.
void setInt32(std::string &out, std::size_t at, std::uint32_t n)
{
    out[at] = char(n >> 24);
    out[at + 1] = char(n >> 16);
    out[at + 2] = char(n >> 8);
    out[at + 3] = char(n);
}

// An amount as numeric's binary form: base-10000 digits without leading or trailing zero digits, the
// weight of the first, the sign, and four decimals to show.
void appendAmount(std::string &out, qint64 units)
{
    const bool negative = units < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive value
    // does not fit a qint64.
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(units) : std::uint64_t(units);
    // Money counts ten-thousandths: the last base-10000 digit is the fraction.
    std::uint16_t digits[8];
    // Digits come out lowest first. A 64-bit amount needs at most five, so the array cannot
    // overflow. 123450000 units (12345.0000) gives 0, 2345, 1.
    int count = 0;
    while (magnitude > 0) {
        digits[count++] = std::uint16_t(magnitude % 10000);
        magnitude /= 10000;
    }
    // digits[0] is the fraction (weight -1), digits[count - 1] the most significant.
    int low = 0;
    while (low < count && digits[low] == 0)
        ++low;
    // In that example low is 1, so two digits are sent, 1 then 2345, with weight 1 and a length of
    // 12 bytes. Zero has no digits and goes out as the 8 header bytes alone, with weight 0 and no
    // sign.
    const int used = count - low;
    appendInt32(out, std::uint32_t(8 + 2 * used));
    appendInt16(out, std::uint16_t(used));
    appendInt16(out, std::uint16_t(std::int16_t(used ? count - 2 : 0)));
    appendInt16(out, negative && used ? 0x4000 : 0x0000);
    appendInt16(out, 4);
    for (int i = count - 1; i >= low; --i)
        appendInt16(out, digits[i]);
}

}  // namespace

bool takes(const BulkValue &value, Oid type)
{
    switch (value.kind()) {
    case BulkValue::Kind::Null:
        return true;
    case BulkValue::Kind::Whole:
        // The range check keeps appendField() from cutting a number to 32 bits: 2147483648 is
        // refused for an integer column but accepted for a bigint one.
        return type == pg::Int8Oid
               || (type == pg::Int4Oid && value.whole() >= std::numeric_limits<std::int32_t>::min()
                   && value.whole() <= std::numeric_limits<std::int32_t>::max());
    case BulkValue::Kind::Flag:
        return type == pg::BoolOid;
    case BulkValue::Kind::Real:
        // A NaN's text is the server's own NaN, whatever the bits of ours.
        return type == Float8Oid && !std::isnan(value.real());
    case BulkValue::Kind::Text:
        return type == VarcharOid || type == TextOid;
    case BulkValue::Kind::Date: {
        const int year = value.date().year();
        return type == pg::DateOid && year >= 1 && year <= 9999;
    }
    case BulkValue::Kind::Amount:
        return type == pg::NumericOid;
    case BulkValue::Kind::Variant:
        return false;
    }
    return false;
}

void appendHeader(std::string &out)
{
    static const char signature[11] = {'P', 'G', 'C', 'O', 'P', 'Y', '\n', '\xff', '\r', '\n', '\0'};
    // The size is passed explicitly because the signature's last byte is a zero that belongs to
    // it.
    out.append(signature, sizeof signature);
    appendInt32(out, 0);   // flags
    appendInt32(out, 0);   // no header extension
}

void appendTrailer(std::string &out)
{
    // Stands where the next row's field count would be; read as a signed number it is -1, which
    // ends the rows.
    appendInt16(out, 0xffff);
}

void appendFieldCount(std::string &out, int fields)
{
    appendInt16(out, std::uint16_t(fields));
}

void appendField(std::string &out, const BulkValue &value, Oid type)
{
    switch (value.kind()) {
    case BulkValue::Kind::Null:
        // A length of -1 marks a null and no value bytes follow, whereas an empty text has length
        // 0.
        appendInt32(out, 0xffffffffu);
        return;
    case BulkValue::Kind::Whole:
        if (type == pg::Int4Oid) {
            appendInt32(out, 4);
            appendInt32(out, std::uint32_t(std::int32_t(value.whole())));
        } else {
            appendInt32(out, 8);
            appendInt64(out, std::uint64_t(value.whole()));
        }
        return;
    case BulkValue::Kind::Flag:
        appendInt32(out, 1);
        out += char(value.whole() ? 1 : 0);
        return;
    case BulkValue::Kind::Real: {
        std::uint64_t bits = 0;
        const double d = value.real();
        // Copies the bit pattern, so that appendInt64() can put the double's bytes in the server's
        // order.
        std::memcpy(&bits, &d, sizeof bits);
        appendInt32(out, 8);
        appendInt64(out, bits);
        return;
    }
    case BulkValue::Kind::Text: {
        // The UTF-8 length is not known yet, so a zero holds its place and is replaced afterwards.
        // For "abc" at offset 10 the string ends at 17, and 17 - 10 - 4 gives 3.
        const std::size_t at = out.size();
        appendInt32(out, 0);
        pg::appendUtf8(out, value.text());
        setInt32(out, at, std::uint32_t(out.size() - at - 4));
        return;
    }
    case BulkValue::Kind::Date:
        appendInt32(out, 4);
        // Days before the epoch are negative: 1999-12-31 is sent as -1, 2000-01-01 as 0.
        appendInt32(out, std::uint32_t(std::int32_t(value.date().toJulianDay() - ServerEpochJulianDay)));
        return;
    case BulkValue::Kind::Amount:
        appendAmount(out, value.amount().units());
        return;
    case BulkValue::Kind::Variant:
        break;
    }
}

}  // namespace platform::db::copybinary
