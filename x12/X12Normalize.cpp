#include "x12/X12Normalize.h"

#include "platform/Paths.h"
#include "x12/SegmentReader.h"

#include <QFile>

#include <functional>

namespace x12 {

namespace {

// The segments after the header: CR and LF dropped unless they are the terminator itself; after a
// terminator that is not a line end comes `lineEnd`.
void appendSegments(QByteArray &out, std::string_view rest, char terminator, char lineEnd)
{
    for (char c : rest) {
        if (!IsLineEnd(c) || c == terminator)
            out += c;
        if (c == terminator && !IsLineEnd(c))
            out += lineEnd;
    }
}

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

using Transform = std::function<QByteArray(const QByteArray &)>;

// Reads the file, transforms it and puts the result in its place. A missing file is left alone.
bool rewriteFile(const QString &path, const Transform &transform, QString *error, bool *existed = nullptr)
{
    QFile file(path);
    if (existed)
        *existed = file.exists();
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray source = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    QString why;
    if (!platform::paths::writeFileAtomically(path, transform(source), &why)) {
        if (error)
            *error = QStringLiteral("Unable to rewrite %1: %2").arg(path, why);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// A terminator for an interchange whose segments ended at line ends: one its text does not hold.
char spareTerminator(std::string_view text, const Separators &s)
{
    for (char c : std::string_view("~'!`^|")) {
        if (c != s.element && c != s.component && text.find(c) == std::string_view::npos)
            return c;
    }
    return 0;
}

}  // namespace

std::optional<QByteArray> NormalizeInterchange(const QByteArray &source, Separators *found)
{
    const std::string_view text = view(source);
    SegmentReader reader(text);
    QByteArray out;
    out.reserve(source.size() + source.size() / 16);
    Segment segment;
    bool first = true;
    char terminator = 0;
    while (reader.next(segment)) {
        const Separators &s = reader.separators();
        if (segment.id() == "ISA") {
            terminator = IsLineEnd(s.terminator) ? spareTerminator(text, s) : s.terminator;
            if (!terminator)
                return std::nullopt;
        }
        if (first && found) {
            *found = s;
            found->terminator = terminator;
        }
        first = false;
        for (std::size_t n = 0; n < segment.elements().size(); ++n) {
            if (n)
                out += s.element;
            out.append(segment.elements()[n].data(), qsizetype(segment.elements()[n].size()));
        }
        out += terminator;
        out += '\n';
    }
    if (reader.problem() != SegmentReader::Problem::None)
        return std::nullopt;
    return out;
}

QByteArray NormalizeANSIText(const QByteArray &source, Separators *found)
{
    const ISAHeader header = ReadISAHeader(view(source));
    QByteArray out(header.text.data(), qsizetype(header.text.size()));
    if (!IsLineEnd(header.segmentTerminator))
        out += '\r';
    appendSegments(out, view(source).substr(header.consumed), header.segmentTerminator, '\n');
    if (found)
        *found = {header.elementSeparator, header.componentSeparator, header.segmentTerminator};
    return out;
}

QByteArray NormalizeANSIText2(const QByteArray &source, Separators *found)
{
    const std::string_view text = view(source);
    const SeparatorProbe probe = ProbeSeparators(text);
    const Separators separators = probe.separators;
    const std::size_t at = probe.length;

    QByteArray out(text.data(), qsizetype(at));
    if (!IsLineEnd(separators.terminator))
        out += '\r';
    appendSegments(out, text.substr(at), separators.terminator, '\r');
    if (found)
        *found = separators;
    return out;
}

QByteArray StripCRLFText(const QByteArray &source)
{
    const ISAHeader header = ReadISAHeader(view(source));
    if (header.endsSegmentsAtLineEnds())
        return source;
    QByteArray out;
    out.reserve(source.size());
    for (char c : source) {
        if (!IsLineEnd(c))
            out += c;
    }
    return out;
}

bool NormalizeANSIFileEx(const QString &path, Separators &separators, QString *error)
{
    Separators found = separators;
    bool existed = false;
    const bool ok = rewriteFile(
        path, [&](const QByteArray &source) { return NormalizeANSIText(source, &found); }, error, &existed);
    if (ok && existed)
        separators = found;
    return ok;
}

bool NormalizeANSIFile(const QString &path, QString *error)
{
    Separators ignored;
    return NormalizeANSIFileEx(path, ignored, error);
}

bool NormalizeANSIFile2Ex(const QString &path, Separators &separators, QString *error)
{
    Separators found = separators;
    bool existed = false;
    const bool ok = rewriteFile(
        path, [&](const QByteArray &source) { return NormalizeANSIText2(source, &found); }, error, &existed);
    if (ok && existed)
        separators = found;
    return ok;
}

bool NormalizeANSIFile2(const QString &path, QString *error)
{
    Separators ignored;
    return NormalizeANSIFile2Ex(path, ignored, error);
}

bool StripCRLFFromFile(const QString &path, QString *error)
{
    return rewriteFile(path, StripCRLFText, error);
}

}  // namespace x12
