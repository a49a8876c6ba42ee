#include "reports/browse/TextReport.h"

#include "platform/report/Report.h"
#include "platform/report/TextFit.h"   // pointDevice

#include <QFontMetricsF>

namespace {

// A rule line of a report (one character repeated after any indent: "=====", "-----") that is wider
// than the page is cut to the page's width. Having no spaces it cannot wrap, and it would print past
// the right edge; cut, it still rules the page. Other lines keep every character.
QString fitRule(const QString &line, const QFont &font, qreal width)
{
    static const QString RuleCharacters = QStringLiteral("=-_*~#+");
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char(' '))
        ++start;
    qsizetype end = line.size();
    while (end > start && line.at(end - 1).isSpace())
        --end;
    if (end - start < 2 || !RuleCharacters.contains(line.at(start)))
        return line;
    for (qsizetype i = start; i < end; ++i) {
        if (line.at(i) != line.at(start))
            return line;
    }
    // Measured on the page's points, leaving room for the devices a report is painted on.
    const QFontMetricsF metrics(font, report::pointDevice());
    const qreal room = width * 0.97;
    QString rule = line.left(end);
    while (rule.size() > start + 1 && metrics.horizontalAdvance(rule) > room)
        rule.chop(1);
    return rule;
}

}  // namespace

report::Report textReport(const QString &title, const QStringList &lines, const QString &fontFamily, int pointSize)
{
    report::Report out;
    out.name = QStringLiteral("TextReport");
    out.title = title;
    QFont font(fontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(pointSize > 0 ? pointSize : 9);
    const qreal lineHeight = qreal(font.pointSize()) * 1.3;
    const qreal width = out.page.bodyWidth();
    QList<report::Row> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(report::Row().set(QStringLiteral("Line"), fitRule(line, font, width)));
    out.master.name = QStringLiteral("Lines");
    out.master.rows = report::allRows(rows);
    out.master.detail = report::Band(QStringLiteral("Line"), lineHeight, font);
    out.master.detail.field(QStringLiteral("Line"), QRectF(0, 0, width, lineHeight)).font = font;
    out.pageFooter = report::Band(QStringLiteral("PageFooter"), 14);
    out.pageFooter.system(report::SystemValue::PageNumber, QStringLiteral("Page "),
                          QRectF(0, 0, width, 14))
        .align(Qt::AlignRight | Qt::AlignTop);
    return out;
}
