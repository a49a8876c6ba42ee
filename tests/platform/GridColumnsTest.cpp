#include "platform/widgets/GridColumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

TEST(GridColumns, FieldNamesReadAsWords)
{
    const std::pair<const char *, const char *> cases[] = {
        {"PaymentAmount", "Payment Amount"},       {"Check_EFT_Number", "Check EFT Number"},
        {"MedisoftInsuranceCode", "Medisoft Insurance Code"}, {"PayerID", "Payer ID"},
        {"PatientIDQual", "Patient ID Qual"},      {"FileName837", "File Name 837"},
        {"Payment_EntryNumber", "Payment Entry Number"}, {"BPR10", "BPR10"},
        {"ID2100", "ID2100"},                      {"Applied", "Applied"},
    };
    for (const auto &[field, words] : cases)
        EXPECT_EQ(gridcolumns::caption(QString::fromLatin1(field)), QString::fromLatin1(words)) << field;
}

// A grid wider than its window: every header shows whole, and the first column is in view.
TEST(GridColumns, ColumnsFitTheirHeadersAndTheFirstIsInView)
{
    QStandardItemModel model(1, 20);
    for (int c = 0; c < 20; ++c) {
        model.setHeaderData(c, Qt::Horizontal, gridcolumns::caption(QStringLiteral("TransactionSetControl%1").arg(c)));
        model.setItem(0, c, new QStandardItem(QStringLiteral("x")));
    }
    QTableView view;
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    gridcolumns::fitToContents(&view);
    const QFontMetrics metrics(view.horizontalHeader()->font());
    for (int c = 0; c < 20; ++c)
        EXPECT_GE(view.columnWidth(c), metrics.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString())) << c;
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
}
