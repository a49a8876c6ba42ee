#pragma once

#include "remittance/era/Era835.h"
#include "x12/Segment.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <string>
#include <vector>

// One segment of an 835 file (an x12::Segment) with the conversions the 835 reader applies to its
// elements. Every failure throws Era835Error naming the file line, the segment and the element.
class Era835Segment : public x12::Segment {
public:
    // What a conversion does when the element cannot give a value.
    enum class Fallback {
        AnyProblem,       // missing, empty or unreadable: the default value
        MissingOrEmpty,   // missing or empty: the default; unreadable: an error
        EmptyOnly,        // empty: the default; missing or unreadable: an error
    };

    Era835Segment(int line, std::vector<std::string> elements, char componentSeparator);
    Era835Segment(x12::Segment segment, char componentSeparator);

    const std::string &tag() const { return id(); }
    // Element n as text; empty when missing.
    QString text(int n) const;
    // Element n as text; an error when missing.
    QString required(int n) const;

    platform::Money money(int n, Fallback fallback) const;             // decimal text, exact
    double number(int n, Fallback fallback) const;           // decimal text
    QDate date(int n, Fallback fallback) const;              // CCYYMMDD; the default is a null date
    // Element n read as a whole number when it is one, else 0.
    int wholeNumberOr0(int n) const;

    // Element n cut at the component separator; component c (from 1) as text, empty when missing.
    // With `required` set, fewer than that many components is an error.
    std::vector<QString> components(int n, std::size_t required = 0) const;

    [[noreturn]] void fail(const QString &what) const;
    QString elementName(int n) const;

private:
    const std::string *raw(int n, Fallback fallback, bool &useDefault) const;

    char componentSeparator_;
};

// The bytes of a file as text: X12 files are written in the Windows Latin-1 code page.
QString Era835Text(const std::string &bytes);

// Cuts an 835 file into its segments with x12::SegmentReader. Throws Era835Error when the text does not
// begin with an interchange header or a header is incomplete.
std::vector<Era835Segment> SplitEra835Text(const QByteArray &text);
