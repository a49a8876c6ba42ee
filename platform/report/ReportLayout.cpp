#include "platform/report/ReportLayout.h"

#include "platform/report/DisplayMask.h"
#include "platform/report/MemoText.h"
#include "platform/report/TextFit.h"

#include <algorithm>
#include <map>
#include <optional>

namespace report {
namespace {

// A band whose hook has run, with its items resolved, ready to be put on a page.
struct Prepared {
    QString name;
    qreal height = 0;
    QColor background;
    std::vector<PlacedItem> items;
};

// One report's run through the layout.
class Pass {
public:
    Pass(const Report &report, Document &document, int &pageCounter, const QDateTime &now)
        : report_(report), document_(document), pageCounter_(pageCounter), now_(now)
    {
    }

    void run()
    {
        if (report_.beforeReport)
            report_.beforeReport();
        for (auto it = report_.fixedRows.cbegin(); it != report_.fixedRows.cend(); ++it)
            rows_.set(it.key(), it.value());
        const QList<Row> masterRows = report_.master.rows ? report_.master.rows(rows_) : QList<Row>();
        if (masterRows.isEmpty() && !report_.printIfEmpty)
            return;
        openPage(true);
        runLevel(report_.master, masterRows);
        place(report_.summary, {});
        closePage();
    }

private:
    qreal pageHeight() const { return report_.page.pagePoints().height(); }
    qreal left() const { return report_.page.margins.left(); }
    qreal width() const { return report_.page.bodyWidth(); }
    Page &page() { return document_.pages.back(); }

    void openPage(bool first)
    {
        document_.pages.emplace_back().number = ++pageCounter_;
        y_ = report_.page.margins.top();
        bodyBottom_ = pageHeight() - report_.page.margins.bottom() - report_.pageFooter.height;
        for (const Band *band : {&report_.pageHeader, first ? &report_.titleBand : nullptr, &report_.columnHeader}) {
            if (band == nullptr || !band->isUsed())
                continue;
            if (const std::optional<Prepared> prepared = prepare(*band, {})) {
                put(*prepared, 0, prepared->height);
                y_ += prepared->height;
            }
        }
        contentTop_ = y_;
    }

    void closePage()
    {
        if (!report_.pageFooter.isUsed())
            return;
        if (const std::optional<Prepared> prepared = prepare(report_.pageFooter, {})) {
            y_ = pageHeight() - report_.page.margins.bottom() - prepared->height;
            put(*prepared, 0, prepared->height);
        }
    }

    void runLevel(const Level &level) { runLevel(level, level.rows ? level.rows(rows_) : QList<Row>()); }

    void runLevel(const Level &level, const QList<Row> &rows)
    {
        if (rows.isEmpty()) {
            if (level.printIfEmpty) {
                rows_.set(level.name, Row());
                place(level.detail, level.name);
                rows_.remove(level.name);
            }
            return;
        }
        rows_.set(level.name, rows.first());
        place(level.header, level.name);
        for (const Row &row : rows) {
            rows_.set(level.name, row);
            place(level.detail, level.name);
            for (const Level &child : level.children)
                runLevel(child);
            place(level.footer, level.name);
        }
        rows_.remove(level.name);
    }

    void place(const Band &design, const QString &level)
    {
        if (!design.isUsed())
            return;
        const std::optional<Prepared> prepared = prepare(design, level);
        if (!prepared)
            return;
        const qreal height = prepared->height;
        if (y_ + height > bodyBottom_ && y_ > contentTop_)
            newPage();
        qreal offset = 0;
        for (;;) {
            const qreal room = bodyBottom_ - y_;
            // A page whose headers leave no room still takes the band whole rather than loop.
            const qreal slice = room <= 0 ? height - offset : std::min(height - offset, room);
            put(*prepared, offset, slice);
            y_ += slice;
            offset += slice;
            if (offset >= height - 0.001)
                break;
            newPage();
        }
    }

    void newPage()
    {
        closePage();
        openPage(false);
    }

    std::optional<Prepared> prepare(const Band &design, const QString &level)
    {
        Band band = design;
        if (design.beforePrint) {
            BandPrint context{band, rows_, level, pageCounter_};
            design.beforePrint(context);
            if (!context.print)
                return std::nullopt;
        }
        Prepared prepared{band.name, band.height, band.background, {}};
        for (const Item &item : band.items) {
            if (!item.visible)
                continue;
            PlacedItem placed{item.name, item.kind, item.rect, resolve(item, level), item.font, item.color,
                              item.background, item.alignment};
            if (item.kind == ItemKind::Rule && placed.rect.width() <= 0)
                placed.rect.setWidth(width() - placed.rect.left());
            if (item.kind == ItemKind::Memo && item.stretch) {
                const qreal textHeight = memoDocument(placed.text, item.font, item.rect.width())->size().height();
                placed.rect.setHeight(std::max(item.rect.height(), textHeight));
                prepared.height = std::max(prepared.height, placed.rect.bottom());
            }
            prepared.items.push_back(std::move(placed));
        }
        makeRoomForLongTexts(prepared);
        return prepared;
    }

    // A text wider than its item would print over its neighbour: it is wrapped onto as many lines
    // as it needs, and everything of the band below the item's row moves down by the height it
    // gained (by the most any item of that row gained), so the band grows instead.
    static void makeRoomForLongTexts(Prepared &prepared)
    {
        std::map<qreal, qreal> gainBelow;   // a row's bottom: the most height an item of that row gained
        for (PlacedItem &item : prepared.items) {
            if (item.kind == ItemKind::Memo || item.kind == ItemKind::Rule)
                continue;
            const qreal needed = wrappedHeight(item.text, item.font, item.rect.width());
            if (needed <= 0)
                continue;
            item.wrap = true;
            if (needed > item.rect.height()) {
                qreal &gain = gainBelow[item.rect.bottom()];
                gain = std::max(gain, needed - item.rect.height());
            }
        }
        if (gainBelow.empty())
            return;
        const auto shiftAt = [&gainBelow](qreal top) {
            qreal shift = 0;
            for (const auto &[bottom, gain] : gainBelow)
                if (bottom <= top + 0.01)
                    shift += gain;
            return shift;
        };
        qreal total = 0;
        for (const auto &entry : gainBelow)
            total += entry.second;
        for (PlacedItem &item : prepared.items) {
            const qreal bottom = item.rect.bottom();
            const qreal shift = shiftAt(item.rect.top());
            item.rect.translate(0, shift);
            if (item.wrap && gainBelow.count(bottom))
                item.rect.setHeight(item.rect.height() + gainBelow.at(bottom));
        }
        prepared.height += total;
    }

    QString resolve(const Item &item, const QString &level) const
    {
        const Row &row = rows_.row(item.level.isEmpty() ? level : item.level);
        switch (item.kind) {
        case ItemKind::Label:
            return item.caption;
        case ItemKind::Field:
            return item.caption + formatValue(row.value(item.column), item.mask);
        case ItemKind::Memo:
            return item.column.isEmpty() ? item.caption : row.value(item.column).toString();
        case ItemKind::System:
            return item.caption + systemValue(item.system);
        case ItemKind::Rule:
            break;
        }
        return {};
    }

    QString systemValue(SystemValue value) const
    {
        const QString date = now_.date().toString(QStringLiteral("MM/dd/yyyy"));
        const QString time = now_.time().toString(QStringLiteral("h:mm:ss AP"));
        switch (value) {
        case SystemValue::Date:
            return date;
        case SystemValue::Time:
            return time;
        case SystemValue::DateTime:
            return date + QLatin1Char(' ') + time;
        case SystemValue::PageNumber:
            return QString::number(pageCounter_);
        case SystemValue::Title:
            return report_.title;
        }
        return {};
    }

    void put(const Prepared &prepared, qreal offset, qreal slice)
    {
        PlacedBand band;
        band.name = prepared.name;
        band.rect = QRectF(left(), y_, width(), slice);
        band.offset = offset;
        band.fullHeight = prepared.height;
        band.background = prepared.background;
        // A slice holds the items that reach into it.
        for (const PlacedItem &item : prepared.items)
            if (item.rect.bottom() >= offset && item.rect.top() < offset + slice + 0.001)
                band.items.push_back(item);
        page().bands.push_back(std::move(band));
    }

    const Report &report_;
    Document &document_;
    int &pageCounter_;
    const QDateTime &now_;
    CurrentRows rows_;
    qreal y_ = 0;
    qreal contentTop_ = 0;
    qreal bodyBottom_ = 0;
};

}  // namespace

Document Layout::run(const std::vector<const Report *> &reports) const
{
    Document document;
    if (!reports.empty()) {
        document.title = reports.front()->title;
        document.page = reports.front()->page;
    }
    int pageCounter = 0;
    for (const Report *report : reports) {
        Pass(*report, document, pageCounter, now_).run();
        document.afterPrint.push_back(report->afterPrint);
    }
    return document;
}

}  // namespace report
