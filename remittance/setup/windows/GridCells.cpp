/*
 * Writes values into QTableWidget cells and reads them back, with a reader to match each kind of
 * cell: text() with text(), checked() with check(), chosen() with list() and codes(). Texts and
 * check marks live in table items while drop-downs are cell widgets, so a cell has to be read by
 * the counterpart of the function that filled it. The caption functions at the end set the column
 * order that the windows' column enums follow.
 */
#include "remittance/setup/windows/GridCells.h"

#include "platform/widgets/GridColumns.h"

#include <QComboBox>
#include <QTableWidget>

namespace gridcells {

void text(QTableWidget *grid, int row, int column, const QString &value, bool editable)
{
    auto *item = new QTableWidgetItem(value);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

QString text(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void check(QTableWidget *grid, int row, int column, bool value)
{
    auto *item = new QTableWidgetItem;
    // Dropping the editable flag keeps a double-click from opening a text editor beside the check
    // box.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, column, item);
}

bool checked(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void list(QTableWidget *grid, int row, int column, const QStringList &items, const QString &current)
{
    auto *box = new QComboBox(grid);
    for (const QString &i : items)
        box->addItem(i, i);
    // indexOf gives -1 for a value outside the list; max turns that into 0, so the first item is
    // selected and chosen() will return it in place of the old value.
    box->setCurrentIndex(std::max(0, int(items.indexOf(current))));
    grid->setCellWidget(row, column, box);
}

void codes(QTableWidget *grid, int row, int column, const std::vector<CodeChoice> &choices, const QString &current)
{
    auto *box = new QComboBox(grid);
    box->addItem(QString(), QString());
    for (const CodeChoice &c : choices)
        box->addItem(c.code + QStringLiteral(" - ") + c.description, c.code);
    // A stored code that is no longer listed stays as it is.
    if (!current.isEmpty() && box->findData(current) < 0)
        box->addItem(current, current);
    // An empty code matches the blank entry added first, which gives index 0.
    box->setCurrentIndex(box->findData(current));
    grid->setCellWidget(row, column, box);
}

QString chosen(const QTableWidget *grid, int row, int column)
{
    const auto *box = qobject_cast<const QComboBox *>(grid->cellWidget(row, column));
    return box ? box->currentData().toString() : QString();
}

namespace {

QStringList captions(const char *fields)
{
    QStringList out;
    // Names are parted by exactly one space: a double space would yield an empty field and shift
    // the captions after it by one column.
    for (const QString &field : QString::fromLatin1(fields).split(QLatin1Char(' ')))
        out << gridcolumns::caption(field);
    return out;
}

}  // namespace

QStringList adjustmentRuleCaptions()
{
    return captions("GroupCode ReasonCode AdjustmentCode Apply ApplySecondary ApplyZeroPayment ApplyReversal StatementNote");
}

QStringList remarkRuleCaptions()
{
    return captions("RemarkCode ApplyZeroPayment StatementNote");
}

QStringList insuranceOptionCaptions()
{
    return captions("InsuranceCode PaymentTakebackCode Apply1CentCharges UseAlternativeLookup WhenAdjustmentCausesCredit "
                    "ModifyCrossOverStatus ApplyReversals");
}

}  // namespace gridcells
