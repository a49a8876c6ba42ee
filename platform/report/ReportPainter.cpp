#include "platform/report/ReportPainter.h"

#include "platform/report/MemoText.h"
#include "platform/report/TextFit.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace report {
namespace {

// A font of `points` points as it must be set on a device of `dpi` dots per inch whose painter is
// scaled from points to dots.
QFont deviceFont(QFont font, int dpi)
{
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    font.setPointSizeF(points * 72.0 / dpi);
    return font;
}

// `visible` is the part of the band the page shows, in the band's coordinates.
void paintItem(QPainter &painter, const PlacedItem &item, int dpi, const QRectF &visible)
{
    if (item.kind == ItemKind::Rule) {
        painter.setPen(QPen(item.color, 0.5));
        painter.drawLine(item.rect.topLeft(), item.rect.topRight());
        return;
    }
    if (item.kind == ItemKind::Memo) {
        if (item.background.isValid())
            painter.fillRect(item.rect, item.background);
        // Laid out at 72 dots per inch (points), painted through the painter's scale.
        const auto document = memoDocument(item.text, item.font, item.rect.width());
        painter.save();
        painter.translate(item.rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, item.color);
        // Only the lines on this page's slice of the band, and none beyond the memo's own area.
        context.clip = visible.translated(-item.rect.topLeft()).intersected(QRectF(QPointF(0, 0), item.rect.size()));
        painter.setClipRect(context.clip, Qt::IntersectClip);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }
    painter.setFont(deviceFont(item.font, dpi));
    const int flags = textFlags(item.alignment, item.wrap);
    // A flagged value is marked behind its text, as wide as the text (an empty value: the item's box).
    if (item.background.isValid()) {
        const QRectF text = painter.boundingRect(item.rect, flags, item.text);
        painter.fillRect(item.text.isEmpty() ? item.rect : text.adjusted(-1, 0, 1, 0), item.background);
    }
    painter.setPen(item.color);
    painter.drawText(item.rect, flags, item.text);
}

}  // namespace

void paintPage(QPainter &painter, const Page &page, int deviceDpi)
{
    for (const PlacedBand &band : page.bands) {
        painter.save();
        // A slice of a band split over pages shows exactly its part; a whole band lets rules on its
        // edges show in full.
        const bool slice = band.offset > 0 || band.rect.height() < band.fullHeight - 0.001;
        painter.setClipRect(slice ? band.rect : band.rect.adjusted(-2, -2, 2, 2));
        if (band.background.isValid())
            painter.fillRect(band.rect, band.background);
        painter.translate(band.rect.left(), band.rect.top() - band.offset);
        for (const PlacedItem &item : band.items)
            paintItem(painter, item, deviceDpi, QRectF(0, band.offset, band.rect.width(), band.rect.height()));
        painter.restore();
    }
}

bool paintDocument(const Document &document, QPagedPaintDevice &device, int first, int last)
{
    const int count = int(document.pages.size());
    if (first <= 0 || first > count)
        first = 1;
    if (last <= 0 || last > count)
        last = count;
    device.setPageLayout(QPageLayout(document.page.size, QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal scaleX = device.logicalDpiX() / 72.0;
    const qreal scaleY = device.logicalDpiY() / 72.0;
    for (int number = first; number <= last; ++number) {
        if (number > first)
            device.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        paintPage(painter, document.pages[std::size_t(number - 1)], device.logicalDpiY());
        painter.restore();
    }
    return painter.end();
}

bool savePdf(const Document &document, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The report could not be saved as ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Tessaline"));
        writer.setResolution(300);
        if (!paintDocument(document, writer)) {
            if (error)
                *error = QStringLiteral("The report could not be saved as ") + path + QStringLiteral(".");
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("The report could not be saved as ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

QString pdfFileName(const QString &title)
{
    QString base = title.trimmed();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? base.mid(dot + 1) : QString();
    if (!extension.isEmpty() && extension.size() <= 4
        && std::all_of(extension.cbegin(), extension.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        base.truncate(dot);
    for (QChar &c : base)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("report");
    return base + QStringLiteral(".pdf");
}

}  // namespace report
