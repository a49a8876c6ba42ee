#include "platform/widgets/GridColumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace gridcolumns {

QString caption(const QString &field)
{
    QString words;
    const qsizetype n = field.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = field.at(i);
        if (c == QLatin1Char('_')) {
            if (!words.endsWith(QLatin1Char(' ')))
                words += QLatin1Char(' ');
            continue;
        }
        if (i > 0 && !words.isEmpty() && !words.endsWith(QLatin1Char(' '))) {
            const QChar before = field.at(i - 1);
            const bool nextIsLower = i + 1 < n && field.at(i + 1).isLower();
            // A word starts at a capital after a small letter ("PaymentAmount"), at the last capital
            // of a run followed by a small letter ("EFTNumber"), and at digits after a word of
            // small letters ("FileName837"); "BPR10" and "ID2100" stay as they are.
            const bool newWord = (c.isUpper() && (before.isLower() || before.isDigit()))
                                 || (c.isUpper() && before.isUpper() && nextIsLower)
                                 || (c.isDigit() && before.isLower());
            if (newWord)
                words += QLatin1Char(' ');
        }
        words += c;
    }
    return words.trimmed();
}

namespace {

// A column of long texts (a message, a description) is kept to this width, or to its header's when
// wider; its texts show whole in their tool tips.
constexpr int WidestColumn = 480;

void limit(QHeaderView *header)
{
    for (int column = 0; column < header->count(); ++column) {
        const int widest = std::max(WidestColumn, header->sectionSizeHint(column));
        if (header->sectionSize(column) > widest)
            header->resizeSection(column, widest);
    }
}

}  // namespace

void fitToContents(QAbstractItemView *view, bool firstColumnInView)
{
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->resizeColumnsToContents();
        limit(table->horizontalHeader());
    } else if (auto *tree = qobject_cast<QTreeView *>(view)) {
        for (int column = 0; column < tree->header()->count(); ++column)
            tree->resizeColumnToContents(column);
        limit(tree->header());
    }
    if (firstColumnInView)
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
}

}  // namespace gridcolumns
