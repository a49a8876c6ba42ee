#include "reports/browse/TextReport.h"

#include "platform/report/Report.h"

report::Report textReport(const QString &title, const QStringList &lines, const QString &fontFamily, int pointSize)
{
    report::Report out;
    out.name = QStringLiteral("TextReport");
    out.title = title;
    QFont font(fontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(pointSize > 0 ? pointSize : 9);
    const qreal lineHeight = qreal(font.pointSize()) * 1.3;
    QList<report::Row> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(report::Row().set(QStringLiteral("Line"), line));
    out.master.name = QStringLiteral("Lines");
    out.master.rows = report::allRows(rows);
    out.master.detail = report::Band(QStringLiteral("Line"), lineHeight, font);
    out.master.detail.field(QStringLiteral("Line"), QRectF(0, 0, out.page.bodyWidth(), lineHeight)).font = font;
    out.pageFooter = report::Band(QStringLiteral("PageFooter"), 14);
    out.pageFooter.system(report::SystemValue::PageNumber, QStringLiteral("Page "),
                          QRectF(0, 0, out.page.bodyWidth(), 14))
        .align(Qt::AlignRight | Qt::AlignTop);
    return out;
}
