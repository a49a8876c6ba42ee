#pragma once

#include "remittance/setup/EraAdjustmentList.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace platform {
class Prompter;
}

// "ERA Autopost Adjustment List" (single instance frm835Adjs): before a remittance is reviewed and
// posted, the user checks how each adjustment and remark will be handled: the remittance's own rules,
// the saved default behind each, the carrier's posting options and default codes. "Cancel" stores
// nothing; "Continue and Review" and "Continue and Post" store everything and clear the review marks
// (EraAdjustmentList::finishReview); the result tells the posting window which was chosen.
class Tfrm835Adjs : public QDialog {
    Q_OBJECT

public:
    enum Result { Cancelled = QDialog::Rejected, Review = 10, ReviewAndPost = 11 };

    Tfrm835Adjs(EraAdjustmentList &list, platform::Prompter &prompter, QWidget *parent = nullptr);

    QLabel *lblInsurance;
    QComboBox *lcbPayment, *lcbAdjustment, *lcbAdjustmentTakeback, *lcbDeductible, *lcbWithhold, *lcbPaymentTakeback;
    QCheckBox *cbApply1Cent, *cbApplyReversals, *cbModifyCrossover, *cbAlternativeLookup;
    QComboBox *cbWhenCredit;
    QTabWidget *PageControl1;
    QTableWidget *grdAdjustments, *grdAdjustmentDefault, *grdRemarks, *grdRemarkDefault;
    QPushButton *btnCancel, *btnReview, *btnPost;

public slots:
    void btnReviewClick();
    void btnPostClick();

private:
    void fill();
    void showAdjustmentDefault(int row);
    void showRemarkDefault(int row);
    void keep();
    void finish(int result);

    EraAdjustmentList &list_;
    platform::Prompter &prompter_;
    EraAdjustmentList::Contents contents_;
    std::vector<CodeChoice> ruleCodes_, defaultCodes_;
    int adjustmentShown_ = -1, remarkShown_ = -1;
};

// Shows the list for the remittance and returns its result (Tfrm835Adjs::Result). A list that cannot
// be opened is told through the prompter and counts as cancelled.
int openEraAdjustmentList(QWidget *parent, EraAdjustmentList::Connections connections, const QString &insuranceCode,
                          platform::Prompter &prompter);
