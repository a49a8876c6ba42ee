#pragma once

#include "remittance/eob/SecondaryClaimsStore.h"
#include "remittance/eob/windows/EobWindowServices.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

// "Secondary EDI Claims List" (frmRemitInfo): the claims waiting for electronic secondary billing, each
// checked when its primary results meet the minimum a secondary claim needs; "Basic" opens Transaction
// Payment Detail and "Adv Claim Level" Claim Payment Detail for the selected claim, and the pop-up menu
// changes the claim's secondary status.
class TfrmRemitInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRemitInfo(EobWindowServices services, QWidget *parent = nullptr);

    // Rebuilds the columns and rows (as every showing does).
    void FormShow();
    // The claim of the selected row; 0 when none.
    int selectedClaim() const;

    QTreeWidget *lvClaims;
    QComboBox *cbSecondaryIndex;
    QLabel *lblEditing;
    QPushButton *btnBasic, *btnAdvanced, *btnClose;
    QMenu *pmStatus;
    QAction *ChangeClaimStatus2, *Hold1, *Challenge1, *Alert1, *Done1;

    // How the entry windows open (modal); tests replace them.
    std::function<void(int claim, const QString &chart)> openBasic, openAdvanced;

public slots:
    void btnBasicClick();
    void btnAdvancedClick();
    void cbSecondaryIndexChange();
    void setStatus(const QString &value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void selectionChanged();
    void openEntry(const std::function<void(int, const QString &)> &open);

    EobWindowServices s_;
    SecondaryClaimsStore store_;
    SecondaryClaimsStore::Order order_ = SecondaryClaimsStore::Order::ClaimNumber;
    bool hasRows_ = false;
};

// Opens the Secondary EDI Claims List (modal): the main menu's "Enter Primary EOBs for EMC Secondaries"
// and the Electronic Claims window's "Primary EOB".
void openSecondaryEdiClaimsList(QWidget *parent, EobWindowServices services);
