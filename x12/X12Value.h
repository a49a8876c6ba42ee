#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace x12 {

// Whether a character belongs to the X12 basic or extended character set of 004010: printable ASCII
// except "^" and "`", which neither set holds. Nothing else may stand in an element of a file.
constexpr bool IsX12Character(char16_t c)
{
    return c >= 0x20 && c < 0x7f && c != u'^' && c != u'`';
}

// One text value on its way into an X12 segment. An X12 file carries only the X12 character sets while
// the practice data is Unicode, so every value is folded when it is made, before any builder cuts it to
// a width: letters with accents become their plain letters ("José" gives "JOSE" once upper-cased),
// letters with no accent to strip are spelled in plain letters ("ß" gives "ss", "Æ" "AE", "Ø" "O",
// "Þ" "TH"), a right single quote is the apostrophe it stands for ("O’Brien" "O'Brien"), a tab or a line break (CR, LF, or a run of them) becomes one blank, so the words on
// either side stay apart, and every other character outside the X12 sets (control characters pasted
// from other programs, "^" and "`" included) is dropped. Byte strings are read as UTF-8.
// A letter that still has no plain form (another script) is dropped too, and told to the LostLetters
// watch of the thread, if one is set.
class Value {
public:
    Value() = default;
    Value(const char *utf8) : Value(std::string_view(utf8 ? utf8 : "")) {}
    Value(std::string_view utf8);
    Value(const std::string &utf8) : Value(std::string_view(utf8)) {}
    Value(const QString &text);
    Value(const QByteArray &utf8) : Value(std::string_view(utf8.constData(), std::size_t(utf8.size()))) {}

    const std::string &str() const { return ascii_; }
    bool empty() const { return ascii_.empty(); }
    operator std::string_view() const { return ascii_; }

private:
    std::string ascii_;
};

// The printable ASCII form of a Unicode text, as Value makes it.
std::string ToAscii(const QString &text);

// While one lives, every value folded on this thread that loses a letter (one with no plain form:
// Cyrillic, Greek, Chinese, ...) is handed to `lost` with its ASCII form, so that what writes the
// value can name it instead of writing a name with letters missing. Watches nest: the innermost one
// is told.
class LostLettersWatch {
public:
    using Handler = std::function<void(const QString &original, const std::string &ascii)>;
    explicit LostLettersWatch(Handler lost);
    ~LostLettersWatch();
    LostLettersWatch(const LostLettersWatch &) = delete;
    LostLettersWatch &operator=(const LostLettersWatch &) = delete;

private:
    friend std::string ToAscii(const QString &text);
    Handler lost_;
    LostLettersWatch *outer_;
};

}  // namespace x12
