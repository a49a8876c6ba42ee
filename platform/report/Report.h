#pragma once

#include "platform/report/Band.h"
#include "platform/report/Row.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace report {

// Millimetres and inches as points, the unit of band and item positions.
constexpr qreal mm(qreal millimetres) { return millimetres * 72.0 / 25.4; }
constexpr qreal inches(qreal value) { return value * 72.0; }

// The rows of a level for the current rows of the levels above it.
using RowSource = std::function<QList<Row>(const CurrentRows &current)>;

// Rows held in memory, linked to a master level by key columns: the rows whose detail column equals
// the master row's column, for every pair {master column, detail column}, in their given order.
RowSource linkedRows(QList<Row> rows, const QString &masterLevel, QList<std::pair<QString, QString>> keys);
// Every row, whatever the levels above hold.
RowSource allRows(QList<Row> rows);

// A level of data: a detail band printed once per row, its nested levels after each row's band, and
// the row's footer after those (a group footer: it sees the totals its children kept). The group
// header prints once before the level's rows of one master row, when there are any.
struct Level {
    QString name;
    RowSource rows;
    Band header;
    Band detail;
    std::vector<Level> children;
    Band footer;
    // Without rows the detail band prints once over an empty row (its nested levels do not run).
    bool printIfEmpty = false;

    Level &child(const QString &childName, RowSource source)
    {
        Level &l = children.emplace_back();
        l.name = childName;
        l.rows = std::move(source);
        return l;
    }
};

// Where a laid-out report went, for a report's after-print hook.
enum class Output { Preview, Printer, Pdf };

// Paper and margins: Letter, portrait, half an inch all round unless a report says otherwise.
struct PageSetup {
    QPageSize size{QPageSize::Letter};
    QMarginsF margins{36, 36, 36, 36};   // points

    QSizeF pagePoints() const { return size.size(QPageSize::Point); }
    qreal bodyWidth() const { return pagePoints().width() - margins.left() - margins.right(); }
};

// A banded report. On each page: the page header, the title (first page only), the column header,
// then the data bands, and the page footer at the bottom; the summary follows the last data band.
struct Report {
    QString name;
    QString title;
    PageSetup page;
    // Rows that any band's fields may read by name (a heading row, the practice row).
    QHash<QString, Row> fixedRows;

    Band pageHeader;
    Band titleBand;
    Band columnHeader;
    Level master;
    Band summary;
    Band pageFooter;
    // False: a report whose master level has no rows prints no page at all (a part of a composite
    // that has nothing to show).
    bool printIfEmpty = true;

    // Runs when the report starts (running values are reset here), and after the report has gone
    // to the preview, a printer or a PDF file.
    std::function<void()> beforeReport;
    std::function<void(Output)> afterPrint;
};

}  // namespace report
