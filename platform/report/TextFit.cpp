#include "platform/report/TextFit.h"

#include <QFontMetricsF>
#include <QImage>

namespace report {
namespace {

// Glyph widths differ a little between the 72-dot measure and a printer or PDF file of more dots:
// a text counts as fitting only with this share of its width to spare.
constexpr qreal DeviceSlack = 0.97;

}  // namespace

QPaintDevice *pointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(2835);   // 72 dots per inch
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

int textFlags(Qt::Alignment alignment, bool wrap)
{
    return int(alignment) | Qt::TextDontClip | (wrap ? int(Qt::TextWordWrap) : 0);
}

qreal wrappedHeight(const QString &text, const QFont &font, qreal width)
{
    const QString shown = text.trimmed();
    if (shown.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF metrics(font, pointDevice());
    const qreal room = width * DeviceSlack;
    if (metrics.horizontalAdvance(shown) <= room)
        return 0;
    return metrics.boundingRect(QRectF(0, 0, room, 1e6), textFlags(Qt::AlignLeft | Qt::AlignTop, true), shown).height();
}

}  // namespace report
