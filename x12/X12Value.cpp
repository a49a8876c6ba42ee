#include "x12/X12Value.h"

#include <algorithm>

namespace x12 {

std::string ToAscii(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    std::string ascii;
    ascii.reserve(std::size_t(decomposed.size()));
    for (QChar c : decomposed) {
        if (c.unicode() < 0x80)
            ascii += char(c.unicode());
    }
    return ascii;
}

Value::Value(std::string_view utf8)
{
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x80; });
    ascii_ = plain ? std::string(utf8) : ToAscii(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

Value::Value(const QString &text) : ascii_(ToAscii(text)) {}

}  // namespace x12
