#include "remittance/era/Era835Segment.h"

#include "platform/Windows1252.h"
#include "x12/SegmentReader.h"
#include "x12/X12Elements.h"

#include <cmath>
#include <string_view>

using platform::Money;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// CCYYMMDD as a date, read digit by digit: an 835 holds thousands of dates. Invalid when the text is
// not eight digits or names no day of the calendar.
QDate eightDigitDate(const std::string &text)
{
    if (text.size() != 8)
        return {};
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (!isDigit(text[std::size_t(i)]))
            return {};
        digits[i] = text[std::size_t(i)] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    return QDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

QString lineText(int line) { return QStringLiteral("Line %1 of the 835 file").arg(line); }

}  // namespace

QString Era835Text(const std::string &bytes)
{
    // Most elements are plain ASCII, which reads the same in every code page.
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return platform::fromWindows1252(QByteArray::fromStdString(bytes));
    }
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString Era835Segment::elementName(int n) const
{
    return Era835Text(tag()) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void Era835Segment::fail(const QString &what) const
{
    throw Era835Error(lineText(line()) + QStringLiteral(", segment ") + Era835Text(tag()) + QStringLiteral(": ") + what);
}

QString Era835Segment::text(int n) const
{
    return has(n) ? Era835Text(element(n)) : QString();
}

QString Era835Segment::required(int n) const
{
    if (!has(n))
        fail(QStringLiteral("element %1 is missing.").arg(elementName(n)));
    return text(n);
}

const std::string *Era835Segment::raw(int n, Fallback fallback, bool &useDefault) const
{
    useDefault = false;
    if (!has(n)) {
        if (fallback == Fallback::EmptyOnly)
            fail(QStringLiteral("element %1 is missing.").arg(elementName(n)));
        useDefault = true;
        return nullptr;
    }
    const std::string &value = element(n);
    if (value.empty())
        useDefault = true;
    return &value;
}

Money Era835Segment::money(int n, Fallback fallback) const
{
    bool useDefault = false;
    const std::string *value = raw(n, fallback, useDefault);
    if (useDefault)
        return {};
    if (x12::IsDecimal(*value)) {
        if (const auto amount = Money::parse(QString::fromLatin1(value->data(), qsizetype(value->size()))))
            return *amount;
    }
    if (fallback == Fallback::AnyProblem)
        return {};
    fail(QStringLiteral("%1 \"%2\" is not a valid amount.").arg(elementName(n), Era835Text(*value)));
}

double Era835Segment::number(int n, Fallback fallback) const
{
    bool useDefault = false;
    const std::string *value = raw(n, fallback, useDefault);
    if (useDefault)
        return 0;
    if (x12::IsDecimal(*value)) {
        bool ok = false;
        const double d = QString::fromLatin1(value->data(), qsizetype(value->size())).toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    if (fallback == Fallback::AnyProblem)
        return 0;
    fail(QStringLiteral("%1 \"%2\" is not a valid number.").arg(elementName(n), Era835Text(*value)));
}

QDate Era835Segment::date(int n, Fallback fallback) const
{
    bool useDefault = false;
    const std::string *value = raw(n, fallback, useDefault);
    if (useDefault)
        return {};
    if (const QDate d = eightDigitDate(*value); d.isValid())
        return d;
    if (fallback == Fallback::AnyProblem)
        return {};
    fail(QStringLiteral("%1 \"%2\" is not a valid date (CCYYMMDD).").arg(elementName(n), Era835Text(*value)));
}

int Era835Segment::wholeNumberOr0(int n) const
{
    if (!has(n))
        return 0;
    bool ok = false;
    const int value = Era835Text(element(n)).toInt(&ok);
    return ok ? value : 0;
}

std::vector<QString> Era835Segment::components(int n, std::size_t required) const
{
    std::vector<QString> out;
    for (const std::string &part : segment_.components(n, componentSeparator_))
        out.push_back(Era835Text(part));
    if (out.size() < required)
        fail(QStringLiteral("element %1 \"%2\" has fewer than %3 components.").arg(elementName(n), text(n)).arg(required));
    return out;
}

QString Era835ReadProblem(int problem, int line)
{
    switch (x12::SegmentReader::Problem(problem)) {
    case x12::SegmentReader::Problem::None:
        break;
    case x12::SegmentReader::Problem::NotAnInterchange:
        return QStringLiteral("The file is not an X12 interchange: it does not begin with an ISA segment.");
    case x12::SegmentReader::Problem::IncompleteHeader:
        return lineText(line) + QStringLiteral(": the interchange header (ISA) is incomplete.");
    }
    return QString();
}

// The segments of a 4010 or 5010 835 and of its envelope.
bool IsSegmentOf835(std::string_view tag)
{
    static constexpr std::string_view known[] = {
        "ISA", "IEA", "GS", "GE", "ST", "SE", "TA1", "BPR", "TRN", "CUR", "REF", "DTM", "N1", "N2", "N3", "N4",
        "PER", "RDM", "LX", "TS3", "TS2", "CLP", "CAS", "NM1", "MIA", "MOA", "AMT", "QTY", "SVC", "LQ", "PLB"};
    for (std::string_view k : known) {
        if (k == tag)
            return true;
    }
    return false;
}

bool IsEnvelopeSegment(std::string_view tag)
{
    return tag == "ISA" || tag == "IEA" || tag == "GS" || tag == "GE" || tag == "ST" || tag == "SE" || tag == "TA1";
}

