#include "x12/TextFilters.h"

namespace x12 {

namespace {

// One code unit of either string type as a number, so each filter is written once for both.
char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return static_cast<unsigned char>(c); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isLetterOrDigit(char16_t c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isX12Delimiter(char16_t c) { return c == u'*' || c == u':' || c == u'~' || c == u'\r' || c == u'\n'; }

template <class Out, class In, class Keep>
Out keepOnly(const In &text, Keep keep)
{
    Out out;
    out.reserve(text.size());
    for (auto c : text) {
        if (keep(unit(c)))
            out += c;
    }
    return out;
}

template <class Out, class In>
Out stripX12Delimiters(const In &text)
{
    Out out = keepOnly<Out>(text, [](char16_t c) { return !isX12Delimiter(c); });
    auto end = out.size();
    while (end > 0 && unit(out[end - 1]) <= u' ')
        --end;
    out.resize(end);
    return out;
}

QString leftOf(const QString &text, qsizetype n) { return text.left(n); }
std::string leftOf(const std::string &text, std::size_t n) { return text.substr(0, n); }

template <class Str>
Str padString(const Str &text, const Str &pad, int length, bool onLeft)
{
    const auto wanted = static_cast<decltype(text.size())>(length < 0 ? 0 : length);
    if (text.size() >= wanted)
        return leftOf(text, wanted);
    Str fill;
    for (auto n = text.size(); n < wanted; ++n)
        fill += pad;
    return onLeft ? fill + text : text + fill;
}

}  // namespace

QString DigitsOnly(const QString &text) { return keepOnly<QString>(text, isDigit); }
std::string DigitsOnly(std::string_view text) { return keepOnly<std::string>(text, isDigit); }

QString StripX12Delimiters(const QString &text) { return stripX12Delimiters<QString>(text); }
std::string StripX12Delimiters(std::string_view text) { return stripX12Delimiters<std::string>(text); }

QString AlphaNumOnly(const QString &text, bool keepBlanks)
{
    return keepOnly<QString>(text, [=](char16_t c) { return isLetterOrDigit(c) || (keepBlanks && c == u' '); });
}

std::string AlphaNumOnly(std::string_view text, bool keepBlanks)
{
    return keepOnly<std::string>(text, [=](char16_t c) { return isLetterOrDigit(c) || (keepBlanks && c == u' '); });
}

QString PadString(const QString &text, const QString &pad, int length, bool onLeft)
{
    return padString(text, pad, length, onLeft);
}

std::string PadString(std::string_view text, std::string_view pad, int length, bool onLeft)
{
    return padString(std::string(text), std::string(pad), length, onLeft);
}

}  // namespace x12
