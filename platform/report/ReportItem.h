#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

namespace report {

// What an item shows: a fixed caption, a column of a row (through a display mask), a memo (rich or
// plain text of a column, shown as formatted text), a value the report supplies itself, or a rule.
enum class ItemKind { Label, Field, Memo, System, Rule };

enum class SystemValue { Date, Time, DateTime, PageNumber, Title };

// One item of a band. Positions and sizes are in points (1/72 inch) from the band's top left corner.
struct Item {
    QString name;
    ItemKind kind = ItemKind::Label;
    QRectF rect;
    // A label's text; for a field, memo or system value the text printed before the value.
    QString caption;
    // The level whose current row a field or memo reads; empty: the row of the band's own level.
    QString level;
    QString column;
    // "0.00", "#.00", "mm/dd", "mm/dd/yyyy" (see DisplayMask.h); empty: the value as it is.
    QString mask;
    SystemValue system = SystemValue::Date;
    QFont font;
    QColor color = Qt::black;
    QColor background;                          // invalid: nothing behind the text
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool visible = true;
    // A memo that grows its band to the height of its text.
    bool stretch = false;

    // Builder-style setters, so a band reads as a list of items.
    Item &named(const QString &n) { name = n; return *this; }
    Item &bold(bool on = true) { font.setBold(on); return *this; }
    Item &size(qreal points) { font.setPointSizeF(points); return *this; }
    Item &align(Qt::Alignment a) { alignment = a; return *this; }
    Item &from(const QString &levelName) { level = levelName; return *this; }
    Item &withMask(const QString &m) { mask = m; return *this; }
};

}  // namespace report
