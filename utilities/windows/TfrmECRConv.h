#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace platform {
class Prompter;
}

// "EDI Receiver Conversion": moves the practice's receiver assignments, either everything of one
// receiver to another ("Receiver to Receiver") or the chosen carrier, or every carrier with its payer
// number, and their claims to a receiver ("Insurance to Receiver"). The work is ReceiverConversion's.
class TfrmECRConv : public QDialog {
    Q_OBJECT

public:
    TfrmECRConv(platform::Prompter &prompter, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *tsInsurance;   // "Insurance to Receiver", shown first
    QWidget *tsReceiver;    // "Receiver to Receiver"
    QTableView *grdInsurances;
    QTableView *grdInsuranceTo;
    QCheckBox *cbAllSamePayer;
    QTableView *grdFrom;
    QTableView *grdTo;
    QPushButton *Button1;   // "E&xit"
    QPushButton *Button2;   // "Convert"

    // Opens the practice database of `dictionaryPath` and shows the window modally. A database that
    // cannot be opened or read is shown as its error, and the window is not shown. The result is the
    // modal result (QDialog::Rejected after an error).
    int ConvertECR(const QString &dictionaryPath);

    // Reads the receivers and the carriers anew, each list from its first row.
    void loadLists();
    // Reads the carriers anew, from the first.
    void loadInsurances();
    void Button2Click();

    platform::db::Connection datapath;

private:
    QString chosen(QTableView *view, QStandardItemModel *model, const QString &column) const;

    platform::Prompter &prompter_;
    QStandardItemModel *qryECRFrom_;
    QStandardItemModel *qryECRTo_;
    QStandardItemModel *qryInsurances_;
};
