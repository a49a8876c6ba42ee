#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;

namespace report {

// A paint device of 72 dots per inch, so that one pixel of a text measured or laid out on it is one
// point of the page.
QPaintDevice *pointDevice();

// The flags a one-line item's text is measured and painted with: its alignment, and wrapped at word
// boundaries when the layout made it taller to hold its text on several lines.
int textFlags(Qt::Alignment alignment, bool wrap);

// The height, in points, that `text` in `font` takes wrapped at word boundaries to `width` points, or
// 0 when it fits on one line of that width. The measure leaves room for the small differences between
// the devices a report is painted on, so that a text measured to fit never runs past its width.
qreal wrappedHeight(const QString &text, const QFont &font, qreal width);

}  // namespace report
