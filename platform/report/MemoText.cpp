#include "platform/report/MemoText.h"

#include "platform/Windows1252.h"
#include "platform/report/TextFit.h"

#include <QAbstractTextDocumentLayout>
#include <QStringList>

#include <vector>

namespace report {

QVariant MemoDocument::loadResource(int, const QUrl &)
{
    return {};
}

namespace {

// RTF groups whose content is not text.
bool isSkippedDestination(const QString &word)
{
    static const QStringList skipped{QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
                                     QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("object"),
                                     QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("field"),
                                     QStringLiteral("fldinst")};
    return skipped.contains(word);
}

}  // namespace

QString plainFromRtf(const QString &rtf)
{
    QString out;
    std::vector<char> skipStack{0};
    bool groupStart = false;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        char &skip = skipStack.back();
        if (c == QLatin1Char('{')) {
            skipStack.push_back(skipStack.back());
            groupStart = true;
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (skipStack.size() > 1)
                skipStack.pop_back();
            groupStart = false;
            continue;
        }
        const bool wasGroupStart = groupStart;
        groupStart = false;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if (c != QLatin1Char('\\')) {
            if (!skip)
                out += c;
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar next = rtf.at(i + 1);
        if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
            if (!skip)
                out += next;
            ++i;
        } else if (next == QLatin1Char('*')) {
            skip = 1;
            ++i;
        } else if (next == QLatin1Char('\'')) {
            bool ok = false;
            const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
            if (ok && !skip)
                out += platform::fromWindows1252(QByteArray(1, char(byte)));
            i += 3;
        } else if (next.isLetter()) {
            qsizetype j = i + 1;
            while (j < n && rtf.at(j).isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && (rtf.at(k) == QLatin1Char('-') || rtf.at(k).isDigit()))
                ++k;
            while (k < n && rtf.at(k).isDigit())
                ++k;
            const QString parameter = rtf.mid(j, k - j);
            if (k < n && rtf.at(k) == QLatin1Char(' '))
                ++k;
            i = k - 1;
            if (wasGroupStart && isSkippedDestination(word))
                skip = 1;
            else if (skip)
                continue;
            else if (word == QLatin1String("par") || word == QLatin1String("line"))
                out += QLatin1Char('\n');
            else if (word == QLatin1String("tab"))
                out += QLatin1Char('\t');
            else if (word == QLatin1String("u")) {
                out += QChar(char16_t(parameter.toInt()));
                if (i + 1 < n && rtf.at(i + 1) != QLatin1Char('\\') && rtf.at(i + 1) != QLatin1Char('{'))
                    ++i;   // the character shown by readers without Unicode
            }
        } else {
            ++i;   // a control symbol such as "\~" or "\-"
        }
    }
    return out.trimmed();
}

std::unique_ptr<MemoDocument> memoDocument(const QString &source, const QFont &font, qreal width)
{
    auto document = std::make_unique<MemoDocument>();
    document->documentLayout()->setPaintDevice(pointDevice());
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    if (source.startsWith(QLatin1String("{\\rtf")))
        document->setPlainText(plainFromRtf(source));
    else if (Qt::mightBeRichText(source))
        document->setHtml(source);
    else
        document->setPlainText(source);
    document->setTextWidth(width);
    return document;
}

}  // namespace report
