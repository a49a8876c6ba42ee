#pragma once

#include "lookup/LookupDefinition.h"
#include "platform/db/Connection.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace lookup {
class LookupList;
}

// The layout and behaviour the four search dialogs share: a combo box choosing the order, an edit
// whose typed text moves to the nearest row, a read-only grid, "&Select" and "&Cancel". The dialog
// reads the practice database through a connection of its own, which closes when the dialog is freed.
class TfrmSrchBase : public QDialog {
    Q_OBJECT

public:
    ~TfrmSrchBase() override;

    QComboBox *ComboBox1;
    QLineEdit *Edit1;          // always upper case
    QPushButton *btnSelect;
    QPushButton *btnCancel;
    QTableView *DBGrid1;

    platform::db::Connection AdsConnection1;
    lookup::LookupList *AdsQuery1;

    // The chosen row's value; empty until a row is selected.
    const QString &value() const { return Value; }

protected:
    TfrmSrchBase(const lookup::LookupDefinition &definition, QWidget *parent);

    // Closes the connection, opens it on `dictionaryPath` and loads the rows, only those of `filter`
    // when one is given. Throws platform::db::Error.
    void openQuery(const QString &dictionaryPath, const QString &filter = {});
    // The search of the provider and insurance dialogs: the rows are loaded only when the connection
    // is not open on `dictionaryPath` yet; then the dialog is shown. Returns the value.
    QString searchKeepingConnection(const QString &dictionaryPath);
    // Sorts by the chosen combo item's key; with no item chosen the order stays.
    void applySelectedSortKey();
    void goToRow(int row);
    // Shows the dialog modally over its owner.
    void showModal() { exec(); }

    void showEvent(QShowEvent *event) override;

    const lookup::LookupDefinition &definition_;
    QString Value;
    QString SecondValue;

private:
    // Widens the columns and the window to their contents.
    void fitColumns();

    void Edit1Change(const QString &text);
    void ComboBox1Change(int index);
    void SelectClick();
    void CancelClick();
};
