#include "remittance/era/Era835Segment.h"

#include "claims/X12Split.h"
#include "platform/Windows1252.h"
#include "remittance/era/Era835Elements.h"

#include <cmath>
#include <string_view>

using platform::Money;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An X12 decimal: an optional sign, digits and at most one point, at least one digit.
bool isDecimal(std::string_view s)
{
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : s) {
        if (isDigit(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

QString lineText(int line) { return QStringLiteral("Line %1 of the 835 file").arg(line); }

}  // namespace

QString Era835Text(const std::string &bytes)
{
    return platform::fromWindows1252(QByteArray::fromStdString(bytes));
}

Era835Segment::Era835Segment(int line, std::vector<std::string> elements, char componentSeparator)
    : line_(line), elements_(std::move(elements)), componentSeparator_(componentSeparator)
{
    if (elements_.empty())
        elements_.emplace_back();
}

QString Era835Segment::elementName(int n) const
{
    return Era835Text(tag()) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void Era835Segment::fail(const QString &what) const
{
    throw Era835Error(lineText(line_) + QStringLiteral(", segment ") + Era835Text(tag()) + QStringLiteral(": ") + what);
}

QString Era835Segment::text(int n) const
{
    return has(n) ? Era835Text(elements_[std::size_t(n)]) : QString();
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
    const std::string &value = elements_[std::size_t(n)];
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
    if (isDecimal(*value)) {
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
    if (isDecimal(*value)) {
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
    if (value->size() == 8) {
        const QDate d = QDate::fromString(QString::fromLatin1(value->data(), 8), QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            return d;
    }
    if (fallback == Fallback::AnyProblem)
        return {};
    fail(QStringLiteral("%1 \"%2\" is not a valid date (CCYYMMDD).").arg(elementName(n), Era835Text(*value)));
}

int Era835Segment::wholeNumberOr0(int n) const
{
    if (!has(n))
        return 0;
    bool ok = false;
    const int value = Era835Text(elements_[std::size_t(n)]).toInt(&ok);
    return ok ? value : 0;
}

std::vector<QString> Era835Segment::components(int n, std::size_t required) const
{
    std::vector<QString> out;
    if (has(n)) {
        for (const std::string &part : ansisegments::SplitByChar(elements_[std::size_t(n)], componentSeparator_))
            out.push_back(Era835Text(part));
    }
    if (out.size() < required)
        fail(QStringLiteral("element %1 \"%2\" has fewer than %3 components.").arg(elementName(n), text(n)).arg(required));
    return out;
}

namespace {

struct Separators {
    char element = 0;
    char component = 0;
    char terminator = 0;   // 0: segments end at the line end
};

// The separators of an interchange header at the start of `text`.
Separators readHeader(std::string_view text, int line)
{
    Separators s;
    if (text.size() >= 4) {
        s.element = text[3];
        int seen = 0;
        for (std::size_t i = 3; i < text.size(); ++i) {
            if (text[i] != s.element || ++seen < era835::isa::SeparatorsBeforeComponent)
                continue;
            if (i + 1 < text.size()) {
                s.component = text[i + 1];
                s.terminator = i + 2 < text.size() ? text[i + 2] : 0;
                return s;
            }
            break;
        }
    }
    throw Era835Error(lineText(line) + QStringLiteral(": the interchange header (ISA) is incomplete."));
}

}  // namespace

std::vector<Era835Segment> SplitEra835Text(const QByteArray &text)
{
    const std::string_view all(text.constData(), std::size_t(text.size()));
    std::vector<Era835Segment> segments;
    Separators sep;
    bool headerSeen = false;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = at;
        while (end < all.size() && !ansisegments::IsLineEnd(all[end]))
            ++end;
        std::string_view rest = all.substr(at, end - at);
        ++lineNumber;
        at = end + (end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n' ? 2 : 1);

        while (!rest.empty()) {
            if (rest.starts_with("ISA")) {
                sep = readHeader(rest, lineNumber);
                headerSeen = true;
            } else if (!headerSeen) {
                throw Era835Error(QStringLiteral("The file is not an X12 interchange: it does not begin with an ISA segment."));
            }
            std::string_view piece = rest;
            const std::size_t cut = sep.terminator ? rest.find(sep.terminator) : std::string_view::npos;
            if (cut != std::string_view::npos) {
                piece = rest.substr(0, cut);
                rest.remove_prefix(cut + 1);
            } else {
                rest = {};
            }
            if (!piece.empty())
                segments.emplace_back(lineNumber, ansisegments::SplitByChar(piece, sep.element), sep.component);
        }
    }
    if (!headerSeen)
        throw Era835Error(QStringLiteral("The file is not an X12 interchange: it does not begin with an ISA segment."));
    return segments;
}
