#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportItem.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace report {

// A laid-out report: pages of placed bands, as plain data. Painting needs nothing else, and tests
// read the pages without painting.

// An item as it prints: its text resolved (a memo keeps its source text), its rectangle relative to
// its band's top left corner, in points. No item's text runs into another's: a text wider than its
// item is wrapped, and the items below it move down (see ReportLayout.h).
struct PlacedItem {
    QString name;
    ItemKind kind = ItemKind::Label;
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    QColor background;
    Qt::Alignment alignment;
    // A text too wide for its item, wrapped onto the lines the layout made the item tall enough for.
    bool wrap = false;
};

// A band on a page. `rect` is where it lies on the page in points; a band too tall for one page
// prints in slices, each showing the band from `offset` points below its top.
struct PlacedBand {
    QString name;
    QRectF rect;
    qreal offset = 0;
    qreal fullHeight = 0;
    QColor background;
    std::vector<PlacedItem> items;

    QStringList texts() const;
    const PlacedItem *item(const QString &itemName) const;
};

struct Page {
    int number = 0;
    std::vector<PlacedBand> bands;

    // The texts of every item, band by band, in printing order.
    QStringList texts() const;
    // The bands of that name on this page, in order.
    std::vector<const PlacedBand *> bandsNamed(const QString &name) const;
};

struct Document {
    QString title;
    PageSetup page;
    std::vector<Page> pages;
    // The after-print hooks of the reports laid out into this document.
    std::vector<std::function<void(Output)>> afterPrint;

    QStringList texts() const;
    std::vector<const PlacedBand *> bandsNamed(const QString &name) const;
    // Runs the after-print hooks.
    void printed(Output output) const;
};

}  // namespace report
