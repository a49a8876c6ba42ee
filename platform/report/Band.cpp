#include "platform/report/Band.h"

#include <stdexcept>

namespace report {

Item &Band::add(ItemKind kind, const QRectF &rect)
{
    Item &item = items.emplace_back();
    item.kind = kind;
    item.rect = rect;
    item.font = font;
    return item;
}

Item &Band::label(const QString &caption, const QRectF &rect)
{
    Item &item = add(ItemKind::Label, rect);
    item.caption = caption;
    return item;
}

Item &Band::field(const QString &column, const QRectF &rect, const QString &mask)
{
    Item &item = add(ItemKind::Field, rect);
    item.column = column;
    item.mask = mask;
    return item;
}

Item &Band::memo(const QString &column, const QRectF &rect)
{
    Item &item = add(ItemKind::Memo, rect);
    item.column = column;
    item.stretch = true;
    return item;
}

Item &Band::system(SystemValue value, const QString &caption, const QRectF &rect)
{
    Item &item = add(ItemKind::System, rect);
    item.system = value;
    item.caption = caption;
    return item;
}

Item &Band::rule(qreal y, qreal x, qreal width)
{
    return add(ItemKind::Rule, QRectF(x, y, width, 0));
}

Item &Band::item(const QString &itemName)
{
    for (Item &i : items)
        if (i.name == itemName)
            return i;
    throw std::out_of_range("report band " + name.toStdString() + " has no item " + itemName.toStdString());
}

const Item *Band::find(const QString &itemName) const
{
    for (const Item &i : items)
        if (i.name == itemName)
            return &i;
    return nullptr;
}

}  // namespace report
