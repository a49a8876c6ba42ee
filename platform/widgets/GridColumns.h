#pragma once

#include <QString>

class QAbstractItemView;

// What the program's grids share about their columns: headers that read as words, and columns as
// wide as what they show.
namespace gridcolumns {

// A column named after a table field, as words: "PaymentAmount" reads "Payment Amount",
// "Check_EFT_Number" "Check EFT Number", "FileName837" "File Name 837"; an abbreviation with its
// number ("BPR10", "ID2100") stays whole.
QString caption(const QString &field);

// Makes each column of `view` wide enough for its header and the rows shown (a column of long texts
// up to a limit), and brings the first column into view unless told not to.
void fitToContents(QAbstractItemView *view, bool firstColumnInView = true);

}  // namespace gridcolumns
