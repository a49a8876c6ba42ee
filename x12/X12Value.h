#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace x12 {

// One text value on its way into an X12 segment. An X12 file is printable ASCII while the practice
// data is Unicode, so every value is folded when it is made, before any builder cuts it to a width:
// letters with accents become their plain letters ("José" gives "JOSE" once upper-cased), a tab or a
// line break (CR, LF, or a run of them) becomes one blank, so the words on either side stay apart, and
// every other character outside printable ASCII (control characters pasted from other programs
// included) is dropped. Byte strings are read as UTF-8.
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

}  // namespace x12
