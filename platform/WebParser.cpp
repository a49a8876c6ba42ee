/*
 * Reads and builds tagged text by plain substring search, without a parse tree, so nesting is not
 * matched up and entities come back as written. GetNthTagValue only narrows the text and leaves
 * the extraction to GetTagValue.
 */
#include "platform/WebParser.h"

namespace platform::webparser {

namespace {

QString openingTag(const QString &tag) { return QLatin1Char('<') + tag + QLatin1Char('>'); }
QString closingTag(const QString &tag) { return QStringLiteral("</") + tag + QLatin1Char('>'); }

}  // namespace

int CountTag(const QString &text, const QString &tag)
{
    if (text.isEmpty() || tag.isEmpty())
        return 0;
    const QString opening = openingTag(tag);
    int count = 0;
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + opening.size()))
        ++count;
    return count;
}

QString GetTagValue(const QString &text, const QString &tagOrPath)
{
    const qsizetype slash = tagOrPath.indexOf(QLatin1Char('/'));
    // For "A/B/C" the value of A is taken first and "B/C" is resolved inside it; a missing level
    // yields empty text, in which the deeper search finds nothing.
    if (slash >= 0)
        return GetTagValue(GetTagValue(text, tagOrPath.left(slash)), tagOrPath.mid(slash + 1));

    if (text.contains(QLatin1Char('<') + tagOrPath + QStringLiteral(" />")))
        return {};
    const QString opening = openingTag(tagOrPath);
    const qsizetype open = text.indexOf(opening);
    const qsizetype close = text.indexOf(closingTag(tagOrPath));
    if (open < 0 || close < 0 || close < open)
        return {};
    const qsizetype start = open + opening.size();
    return text.mid(start, close - start);
}

QString GetNthTagValue(const QString &text, const QString &tag, int n)
{
    if (CountTag(text, tag) < n)
        return {};
    // Skip the elements before the n-th: search on after the (n-1)-th closing tag.
    const QString closing = closingTag(tag);
    qsizetype from = 0;
    for (int skipped = 1; skipped < n; ++skipped) {
        const qsizetype close = text.indexOf(closing, from);
        // CountTag counted opening tags, so a closing one can still be missing here.
        if (close < 0)
            return {};
        // With "<A>1</A><A>2</A>" and n = 2, the closing tag at 4 moves the start to 8, leaving
        // "<A>2</A>".
        from = close + closing.size();
    }
    return GetTagValue(text.mid(from), tag);
}

QString MakeTag(const QString &value, const QString &tag)
{
    return openingTag(tag) + value + closingTag(tag);
}

}  // namespace platform::webparser
