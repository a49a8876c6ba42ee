#pragma once

#include "remittance/setup/EraAdjustmentList.h"

#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;

// The cells of the option and rule grids: read-only texts, check boxes, and fixed or code lists.
namespace gridcells {

void text(QTableWidget *grid, int row, int column, const QString &value, bool editable = false);
QString text(const QTableWidget *grid, int row, int column);
void check(QTableWidget *grid, int row, int column, bool value);
bool checked(const QTableWidget *grid, int row, int column);
// A drop-down list of fixed items, or of codes ("code - description"; an empty choice first).
void list(QTableWidget *grid, int row, int column, const QStringList &items, const QString &current);
void codes(QTableWidget *grid, int row, int column, const std::vector<CodeChoice> &choices, const QString &current);
QString chosen(const QTableWidget *grid, int row, int column);

// The column captions the clerk reads over the grids of both windows: the stored columns in words
// (gridcolumns::caption, as every grid of the program heads its columns).
// An adjustment rule: group, reason, code, apply, secondary, zero payment, reversal, statement note.
QStringList adjustmentRuleCaptions();
// A remark rule: remark code, zero payment, statement note.
QStringList remarkRuleCaptions();
// A carrier's posting options, in the order of the setup window's grid.
QStringList insuranceOptionCaptions();

}  // namespace gridcells
