#pragma once

#include "platform/report/ReportItem.h"
#include "platform/report/Row.h"

#include <QColor>
#include <QFont>

#include <deque>
#include <functional>

namespace report {

struct BandPrint;
// Runs before a band prints, on a fresh copy of the band's design: it may compute values, keep
// running totals, change captions, visibility, fonts, colours and the band's height, or suppress the
// band (it has run all the same).
using BeforePrint = std::function<void(BandPrint &)>;

// One band of a report: a strip of items, printed once or once per row of its level.
struct Band {
    QString name;
    qreal height = 0;                 // points
    QColor background;                // invalid: none
    QFont font;                       // the font new items start with
    std::deque<Item> items;           // a deque keeps references to items valid while more are added
    BeforePrint beforePrint;

    Band() = default;
    Band(const QString &bandName, qreal bandHeight, const QFont &bandFont = {})
        : name(bandName), height(bandHeight), font(bandFont) {}

    // A band without height, items or hook takes no part in the report.
    bool isUsed() const { return height > 0 || !items.empty() || bool(beforePrint); }

    Item &label(const QString &caption, const QRectF &rect);
    Item &field(const QString &column, const QRectF &rect, const QString &mask = {});
    Item &memo(const QString &column, const QRectF &rect);
    Item &system(SystemValue value, const QString &caption, const QRectF &rect);
    // A horizontal rule at `y` across `width` points from `x` (a width of 0: to the band's right end,
    // which the layout knows).
    Item &rule(qreal y, qreal x = 0, qreal width = 0);

    // The item of that name; throws std::out_of_range when the band has none (a fault of the report's
    // own definition).
    Item &item(const QString &itemName);
    const Item *find(const QString &itemName) const;

private:
    Item &add(ItemKind kind, const QRectF &rect);
};

// What a before-print hook works on.
struct BandPrint {
    Band &band;
    const CurrentRows &rows;
    const QString &level;     // the band's own level (empty for page, title and summary bands)
    int page;                 // the page number the band is about to print on
    bool print = true;        // false: the band is suppressed

    const Row &row() const { return rows.row(level); }
    const Row &row(const QString &levelName) const { return rows.row(levelName); }
    Item &item(const QString &name) { return band.item(name); }
};

}  // namespace report
