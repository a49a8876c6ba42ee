#include "platform/report/ReportDocument.h"

namespace report {

QStringList PlacedBand::texts() const
{
    QStringList out;
    for (const PlacedItem &item : items)
        if (item.kind != ItemKind::Rule)
            out.append(item.text);
    return out;
}

const PlacedItem *PlacedBand::item(const QString &itemName) const
{
    for (const PlacedItem &i : items)
        if (i.name == itemName)
            return &i;
    return nullptr;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PlacedBand &band : bands)
        out += band.texts();
    return out;
}

std::vector<const PlacedBand *> Page::bandsNamed(const QString &name) const
{
    std::vector<const PlacedBand *> out;
    for (const PlacedBand &band : bands)
        if (band.name == name)
            out.push_back(&band);
    return out;
}

QStringList Document::texts() const
{
    QStringList out;
    for (const Page &page : pages)
        out += page.texts();
    return out;
}

std::vector<const PlacedBand *> Document::bandsNamed(const QString &name) const
{
    std::vector<const PlacedBand *> out;
    for (const Page &page : pages)
        for (const PlacedBand *band : page.bandsNamed(name))
            out.push_back(band);
    return out;
}

void Document::printed(Output output) const
{
    for (const auto &hook : afterPrint)
        if (hook)
            hook(output);
}

}  // namespace report
