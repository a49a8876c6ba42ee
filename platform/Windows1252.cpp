/*
 * Converts between code page bytes and UTF-16 one unit at a time, with kHigh serving both
 * directions for 0x80 to 0x9F. Bytes read and written back come out unchanged, the undefined ones
 * included.
 */
#include "platform/Windows1252.h"

#include <array>

namespace platform {

namespace {

// 0x80..0x9F; 0 marks a byte the code page leaves undefined (read as the same code point).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would miss the range test and
        // index the table wrongly without this cast.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out += QChar(kHigh[b - 0x80]);
        else
            out += QChar(b);
    }
    return out;
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        // Stays "?" when the table has no match; a character held as a surrogate pair gives two.
        char mapped = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] == u && u != 0) {
                // The index is the byte's offset from 0x80: U+2019 is entry 18, so it becomes
                // 0x92.
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        if (mapped == '?' && u >= 0x80 && u < 0xA0)
            mapped = static_cast<char>(u);   // undefined bytes round-trip
        out += mapped;
    }
    return out;
}

}  // namespace platform
