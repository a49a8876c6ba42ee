#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>

namespace testsupport {

// The headers of a grid that do not show whole (their column narrower than their text), and an entry
// "scrolled" when the grid does not show its first column at its left edge.
inline QStringList clippedHeaders(const QTableView &grid)
{
    QStringList clipped;
    const QHeaderView *header = grid.horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < header->count(); ++c) {
        const QString text = grid.model()->headerData(c, Qt::Horizontal).toString();
        if (!grid.isColumnHidden(c) && grid.columnWidth(c) < metrics.horizontalAdvance(text))
            clipped << text;
    }
    if (grid.horizontalScrollBar()->value() != 0 || grid.columnViewportPosition(0) != 0)
        clipped << QStringLiteral("scrolled");
    return clipped;
}

}  // namespace testsupport
