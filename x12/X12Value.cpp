#include "x12/X12Value.h"

#include <algorithm>

namespace x12 {

namespace {

bool printable(char16_t c)
{
    return IsX12Character(c);
}

// A tab, carriage return or line feed separates words: a run of them becomes one blank.
bool breaksWords(char16_t c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

// Every other character outside the X12 sets goes.
void appendPrintable(std::string &ascii, char16_t c, bool &afterBreak)
{
    if (breaksWords(c)) {
        if (!afterBreak)
            ascii += ' ';
        afterBreak = true;
        return;
    }
    if (printable(c)) {
        ascii += char(c);
        afterBreak = false;
    }
}

}  // namespace

std::string ToAscii(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    std::string ascii;
    ascii.reserve(std::size_t(decomposed.size()));
    bool afterBreak = false;
    for (QChar c : decomposed)
        appendPrintable(ascii, c.unicode(), afterBreak);
    return ascii;
}

Value::Value(std::string_view utf8)
{
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return printable((unsigned char)c); });
    ascii_ = plain ? std::string(utf8) : ToAscii(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

Value::Value(const QString &text) : ascii_(ToAscii(text)) {}

}  // namespace x12
