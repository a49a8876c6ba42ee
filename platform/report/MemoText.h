#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace report {

// Memo fields hold plain text, HTML or RTF. A report shows them as formatted text and nothing more:
// images, style sheets and other resources named in the text are never loaded, links are not followed.
class MemoDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// The text of an RTF memo: its paragraphs and characters, without fonts, colours, pictures or
// embedded objects.
QString plainFromRtf(const QString &rtf);

// The memo laid out `width` points wide in `font` (point sizes are points of the page).
std::unique_ptr<MemoDocument> memoDocument(const QString &source, const QFont &font, qreal width);

}  // namespace report
