#include "x12/X12Value.h"

#include <algorithm>

namespace x12 {

namespace {

bool printable(char16_t c)
{
    return c >= 0x20 && c < 0x7f;
}

// A tab separates words; every other character outside printable ASCII goes.
void appendPrintable(std::string &ascii, char16_t c)
{
    if (printable(c))
        ascii += char(c);
    else if (c == u'\t')
        ascii += ' ';
}

}  // namespace

std::string ToAscii(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    std::string ascii;
    ascii.reserve(std::size_t(decomposed.size()));
    for (QChar c : decomposed)
        appendPrintable(ascii, c.unicode());
    return ascii;
}

Value::Value(std::string_view utf8)
{
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return printable((unsigned char)c); });
    ascii_ = plain ? std::string(utf8) : ToAscii(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

Value::Value(const QString &text) : ascii_(ToAscii(text)) {}

}  // namespace x12
