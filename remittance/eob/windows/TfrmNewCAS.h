#pragma once

#include "remittance/eob/TransactionPaymentEntry.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompter;
}

// "New Adjustment Group" (frmNewCAS): one adjustment group of a charge, a group code and six rows of
// reason code, amount and units. "&Save" closes it as saved only when its amounts pass the amount rule;
// a refused amount is named in a message and the dialog stays open.
class TfrmNewCAS : public QDialog {
    Q_OBJECT

public:
    explicit TfrmNewCAS(platform::Prompter &prompter, QWidget *parent = nullptr);

    void StatusDetail(bool enabled);   // the fields and both buttons
    void ClearDetail();
    void setForm(const TransactionPaymentEntry::GroupForm &form);
    TransactionPaymentEntry::GroupForm form() const;
    // Shows the dialog modally with its fields and buttons enabled and the saved flag off; true when
    // it was closed by "&Save".
    bool run();

    QComboBox *cbGroup;
    std::array<QLineEdit *, kReasonsPerGroup> edtReason, edtAmount, edtUnits;
    QPushButton *btnSave, *btnCancel;
    bool saved = false;

public slots:
    void btnSaveClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::Prompter &prompter_;
};
