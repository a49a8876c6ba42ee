#pragma once

#include "remittance/era/Era835.h"
#include "x12/Segment.h"

#include <QDate>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// One segment of an 835 file (a view of an x12::Segment, which must outlive it) with the conversions the
// 835 reader applies to its elements. Every failure throws Era835Error naming the file line, the segment
// and the element.
class Era835Segment {
public:
    // What a conversion does when the element cannot give a value.
    enum class Fallback {
        AnyProblem,       // missing, empty or unreadable: the default value
        MissingOrEmpty,   // missing or empty: the default; unreadable: an error
        EmptyOnly,        // empty: the default; missing or unreadable: an error
    };

    Era835Segment(const x12::Segment &segment, char componentSeparator)
        : segment_(segment), componentSeparator_(componentSeparator)
    {
    }

    const std::string &tag() const { return segment_.id(); }
    bool has(int n) const { return segment_.has(n); }
    const std::string &element(int n) const { return segment_.element(n); }
    int line() const { return segment_.line(); }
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

    const x12::Segment &segment_;
    char componentSeparator_;
};

// The bytes of a file as text: X12 files are written in the Windows Latin-1 code page.
QString Era835Text(const std::string &bytes);

// Whether a segment identifier is one of a 4010 or 5010 835 or of its envelope (ISA, GS, ST, SE, GE, IEA,
// TA1), and whether it is of the envelope.
bool IsSegmentOf835(std::string_view tag);
bool IsEnvelopeSegment(std::string_view tag);

// Why an 835 file cannot be read as X12 (x12::SegmentReader's problem), as a message for the user.
QString Era835ReadProblem(int problem, int line);
