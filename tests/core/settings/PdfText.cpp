/*
 * Recovers the title, the drawn text and the page count from a PDF held in memory, by searching
 * for known byte patterns instead of parsing the object structure. For the text, the streams are
 * cut out and unpacked first, glyph codes are then collected from their ToUnicode ranges, and a
 * second pass over the same streams turns the hex strings of each text object into a line. The
 * title and the page count come straight from the raw bytes.
 */
#include "PdfText.h"

#include <QMap>
#include <QRegularExpression>

#include <zlib.h>

namespace pdftext {

namespace {

// The unpacked size is not known beforehand, so the buffer starts at eight times the input, but at
// least 4096 bytes, and doubles on each Z_BUF_ERROR: 100 bytes start with 4096, 1000 bytes with
// 8000. Other failures give an empty array, on which streams() falls back to the raw body.
QByteArray inflate(const QByteArray &data)
{
    QByteArray out(qMax<qsizetype>(data.size() * 8, 4096), '\0');
    for (;;) {
        // uncompress() reads the capacity from size and overwrites it with the unpacked length, so
        // it is set anew for each try.
        uLongf size = uLongf(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()));
        if (rc == Z_BUF_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (rc != Z_OK)
            return {};
        out.resize(qsizetype(size));
        return out;
    }
}

QList<QByteArray> streams(const QByteArray &pdf)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        // "endstream" contains "stream" too; a hit preceded by "end" closes a stream and must not
        // open one.
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype start = at + 6;
        // The line break after the keyword is not part of the data; left in, it would spoil the
        // zlib header.
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.at(start) == '\n')
            ++start;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        QByteArray body = pdf.mid(start, end - start);
        while (body.endsWith('\n') || body.endsWith('\r'))
            body.chop(1);
        const QByteArray inflated = inflate(body);
        out << (inflated.isEmpty() ? body : inflated);
        at = end + 9;
    }
    return out;
}

// Glyph code -> Unicode text from the ToUnicode maps.
QMap<uint, QString> unicodeMap(const QList<QByteArray> &all)
{
    QMap<uint, QString> map;
    // Four hex digits make one UTF-16 unit, so one glyph can stand for several characters:
    // "00660069" becomes "fi".
    const auto unicode = [](const QString &hex) {
        QString text;
        for (int i = 0; i + 4 <= hex.size(); i += 4)
            text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
        return text;
    };
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression hexItem(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QByteArray &stream : all) {
        const QString text = QString::fromLatin1(stream);
        const auto from = text.indexOf(QStringLiteral("beginbfrange"));
        if (from < 0)
            continue;
        const QString body = text.mid(from, text.indexOf(QStringLiteral("endbfrange"), from) - from);
        for (const QRegularExpressionMatch &m : range.globalMatch(body)) {
            const uint first = m.captured(1).toUInt(nullptr, 16), last = m.captured(2).toUInt(nullptr, 16);
            const QString target = m.captured(3);
            if (target.startsWith(QLatin1Char('['))) {
                // A bracketed target lists one text per code, counted up from first: <0003> <0004>
                // [<0041> <0061>] gives 3 -> "A", 4 -> "a".
                uint code = first;
                for (const QRegularExpressionMatch &item : hexItem.globalMatch(target))
                    map[code++] = unicode(item.captured(1));
            } else {
                // A single target is the text of the first code and rises with it: <0003> <0005>
                // <0041> gives 3 -> "A", 4 -> "B", 5 -> "C".
                const QString base = unicode(target.mid(1, target.size() - 2));
                for (uint code = first; code <= last; ++code)
                    map[code] = QString(QChar(base.at(0).unicode() + (code - first)));
            }
        }
    }
    return map;
}

}  // namespace

QString title(const QByteArray &pdf)
{
    const auto at = pdf.indexOf("/Title (");
    if (at < 0)
        return {};
    const auto start = at + 8;
    const QByteArray raw = pdf.mid(start, pdf.indexOf(")\n", start) - start);
    // FE FF marks big-endian UTF-16, high byte first: 00 41 is "A". Titles without the mark are
    // read as Latin-1.
    if (raw.startsWith("\xFE\xFF")) {
        QString text;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            text += QChar(ushort((uchar(raw.at(i)) << 8) | uchar(raw.at(i + 1))));
        return text;
    }
    return QString::fromLatin1(raw);
}

QStringList lines(const QByteArray &pdf)
{
    const QList<QByteArray> all = streams(pdf);
    // One map serves all streams, which holds for a single font; with two fonts, equal glyph codes
    // would overwrite each other.
    const QMap<uint, QString> map = unicodeMap(all);
    static const QRegularExpression shown(QStringLiteral("<([0-9A-Fa-f]+)>\\s*Tj"));
    QStringList out;
    for (const QByteArray &stream : all) {
        const QString text = QString::fromLatin1(stream);
        qsizetype at = 0;
        while ((at = text.indexOf(QStringLiteral("BT\n"), at)) >= 0) {
            const qsizetype end = text.indexOf(QStringLiteral("ET\n"), at);
            QString line;
            for (const QRegularExpressionMatch &m : shown.globalMatch(text.mid(at, end - at))) {
                const QString hex = m.captured(1);
                // Each glyph code has four hex digits. A code without a map entry adds nothing to
                // the line.
                for (int i = 0; i + 4 <= hex.size(); i += 4)
                    line += map.value(hex.mid(i, 4).toUInt(nullptr, 16));
            }
            out << line.replace(QLatin1Char('\t'), QLatin1Char(' '));
            at = end;
        }
    }
    return out;
}

int pageCount(const QByteArray &pdf)
{
    // The line break in the pattern keeps the "/Type /Pages" tree nodes out of the count.
    return int(pdf.count("/Type /Page\n"));
}

}  // namespace pdftext
