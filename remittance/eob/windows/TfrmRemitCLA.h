#pragma once

#include "remittance/eob/ClaimPaymentEntry.h"
#include "remittance/eob/windows/EobWindowServices.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// "Claim Payment Detail" (frmRemitCLA): the claim-level primary payer results of one claim, typed or
// corrected from a paper EOB: adjudication date, amounts, five remark codes and two adjustment groups.
class TfrmRemitCLA : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRemitCLA(EobWindowServices services, QWidget *parent = nullptr);

    // Fills the window for the claim and shows it modally; returns when it closes.
    void ShowDetail(int claim, const QString &chart);
    // Fills the window without showing it; false (after the message) for a claim number below 1.
    bool prepare(int claim, const QString &chart);
    bool CheckMinimum(int claim, const QString &chart) { return entry_.CheckMinimum(claim, chart); }
    void StatusDetail(bool enabled);
    void ClearDetail();

    QTabWidget *PageControl1;
    QLabel *lblChart, *lblClm;
    QDateEdit *edtAdjDate;
    QToolButton *sbAdjudDate, *sbPayTotal;
    std::array<QLineEdit *, ClaimPaymentEntry::GeneralCount> general;   // edtPayerAmtPaid ... edtPatientResponsible
    std::array<QLineEdit *, kRemarkCodes> edtRemark;
    QPlainTextEdit *mmoRemark;
    std::array<QComboBox *, 2> cbGroupCode;                              // cb1GroupCode, cb2GroupCode
    std::array<std::array<QLineEdit *, kReasonsPerGroup>, 2> edtReason, edtAmount, edtUnits;
    QPushButton *btnSave, *btnCancel, *btnDelete;

public slots:
    void btnSaveClick();
    void btnCancelClick();
    void btnDeleteClick();
    void sbPayTotalClick();
    void sbAdjudDateClick();

private:
    QWidget *generalTab();
    QWidget *moaTab();
    QWidget *casTab(int group);
    void fill(const ClaimPaymentEntry::Form &form);
    ClaimPaymentEntry::Form form() const;
    void setDate(const std::optional<QDate> &date);
    void showRemark(const QString &code);

    EobWindowServices s_;
    ClaimPaymentEntry entry_;
    int claim_ = 0;
    QString chart_;
    int rowCount_ = 0;
};

// Opens Claim Payment Detail for a claim (modal).
void openClaimPaymentDetail(QWidget *parent, EobWindowServices services, int claim, const QString &chart);
