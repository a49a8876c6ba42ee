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

thread_local LostLettersWatch *currentWatch = nullptr;

// The plain spelling of the letters that have no accent to strip (Unicode gives them no decomposition):
// ligatures are spelled out, a letter with a stroke or a bar loses it as an accented letter loses its
// accent.
const char *plainSpelling(char16_t c)
{
    switch (c) {
    case u'\u00DF': return "ss";   // ß
    case u'\u1E9E': return "SS";   // capital sharp s
    case u'\u00C6': return "AE";   // Æ
    case u'\u00E6': return "ae";
    case u'\u0152': return "OE";   // Œ
    case u'\u0153': return "oe";
    case u'\u00D8': return "O";    // Ø
    case u'\u00F8': return "o";
    case u'\u00DE': return "TH";   // Þ
    case u'\u00FE': return "th";
    case u'\u00D0': return "D";    // Ð
    case u'\u00F0': return "d";
    case u'\u0110': return "D";    // Đ
    case u'\u0111': return "d";
    case u'\u0141': return "L";    // Ł
    case u'\u0142': return "l";
    case u'\u0126': return "H";    // Ħ
    case u'\u0127': return "h";
    case u'\u0166': return "T";    // Ŧ
    case u'\u0167': return "t";
    case u'\u0131': return "i";    // dotless i
    case u'\u014A': return "NG";   // Ŋ
    case u'\u014B': return "ng";
    case u'\u0138': return "q";    // kra
    // An apostrophe typed as a right single quote (what word processors and phones put for "'") or
    // as the modifier letter apostrophe is the apostrophe: "O’Brien" is written as "O'Brien" is.
    case u'\u2019': return "'";
    case u'\u02BC': return "'";
    default: return nullptr;
    }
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
    } else if (const char *plain = plainSpelling(c)) {
        ascii += plain;
        afterBreak = false;
    }
}

// Whether a character dropped from a value was a letter of a word: not a mark, symbol or control, nor a
// modifier letter (the okina of "Kaʻahumanu" is written as its plain letters are, without it).
bool isLostLetter(QChar c)
{
    return c.isLetter() && c.category() != QChar::Letter_Modifier && !IsX12Character(c.unicode())
        && !plainSpelling(c.unicode());
}

}  // namespace

std::string ToAscii(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    std::string ascii;
    ascii.reserve(std::size_t(decomposed.size()));
    bool afterBreak = false;
    bool lost = false;
    for (QChar c : decomposed) {
        appendPrintable(ascii, c.unicode(), afterBreak);
        lost = lost || isLostLetter(c);
    }
    if (lost && currentWatch)
        currentWatch->lost_(text, ascii);
    return ascii;
}

LostLettersWatch::LostLettersWatch(Handler lost) : lost_(std::move(lost)), outer_(currentWatch)
{
    currentWatch = this;
}

LostLettersWatch::~LostLettersWatch()
{
    currentWatch = outer_;
}

Value::Value(std::string_view utf8)
{
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return printable((unsigned char)c); });
    ascii_ = plain ? std::string(utf8) : ToAscii(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

Value::Value(const QString &text) : ascii_(ToAscii(text)) {}

}  // namespace x12
