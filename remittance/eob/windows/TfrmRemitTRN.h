#pragma once

#include "remittance/eob/TransactionPaymentEntry.h"
#include "remittance/eob/windows/EobWindowServices.h"

#include <QDialog>

#include <functional>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TfrmNewCAS;

// "Transaction Payment Detail" (frmRemitTRN): the line-level primary payer results of one claim, charge
// by charge: the adjustment groups of each charge, its allowed amount, the unexplained balance they
// leave, three preset adjustments and "Best Guess Adjustments", and the claim's adjudication date and
// payer's amount paid.
class TfrmRemitTRN : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRemitTRN(EobWindowServices services, QWidget *parent = nullptr);
    ~TfrmRemitTRN() override;

    // Fills the window for the claim and shows it modally; returns when it closes.
    void ShowDetail(int claim, const QString &chart);
    // Fills the window without showing it; false (after the message) for a claim number below 1.
    bool prepare(int claim, const QString &chart);

    QAction *tbAddCAS, *tbEditCAS, *tbDeleteCAS, *tbAllowedAdj, *tbCoInsAdj, *tbDedAdj, *tbBestGuess, *tbClose;
    QLabel *lblBalance, *lblID;
    QTableWidget *grdCharges, *grdAdjustments, *grdRemittance;
    QGroupBox *gbClaim;
    QDateEdit *edtAdjDate;
    QToolButton *sbAdjudDate, *sbPayTotal;
    QLineEdit *edtPayerAmtPaid;
    QPushButton *btnSaveClaim;
    TfrmNewCAS *frmNewCAS;

    int currentCharge() const;   // the row of the charges grid, -1 when none

public slots:
    void tbAddCASClick();
    void tbEditCASClick();
    void tbDeleteCASClick();
    void tbAllowedAdjClick();
    void tbCoInsAdjClick();
    void tbDedAdjClick();
    void tbBestGuessClick();
    void btnSaveClaimClick();
    void sbPayTotalClick();
    void sbAdjudDateClick();
    void lblBalanceDblClick();

    // Asks before closing while the claim's charges are not explained (unless overage payers are set).
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadCharges(int keepEntry);
    void chargeChanged();
    void RefreshMWERT(int keepId = 0);
    void LoadDetail();
    void showBalance();
    // Opens the dialog (unless silent) and writes its group when saved; moves on when the charge is explained.
    void SaveCAS(int uniqueId);
    void runPreset(const TransactionPaymentEntry::GroupForm &form, bool silent);
    // The preset made from the current charge and its balance, after "balance is zero" when there is none left.
    void runBalancePreset(const std::function<TransactionPaymentEntry::GroupForm(const EobCharge &, platform::Money)> &preset);
    void allowedEdited(int row, int column);
    bool claimLevelSave();

    EobWindowServices s_;
    TransactionPaymentEntry entry_;
    int claim_ = 0;
    QString chart_;
    std::vector<EobCharge> charges_;
    std::vector<LineResult> rows_;
    bool filling_ = false;
};

// Opens Transaction Payment Detail for a claim (modal).
void openTransactionPaymentDetail(QWidget *parent, EobWindowServices services, int claim, const QString &chart);
