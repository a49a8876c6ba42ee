#pragma once

#include "core/data/RunValues.h"
#include "platform/db/Connection.h"
#include "remittance/setup/EraAdjustmentList.h"
#include "remittance/setup/EraSetupOptions.h"
#include "remittance/setup/InsuranceOptionsTable.h"

#include <QDialog>

#include <map>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace platform {
class Prompter;
}

// "835 Remittance Application Setup" (single instance frm835Setup): edits the options of reading,
// reviewing, posting and recording 835 remittances (EraSetupOptions, in the receiver's options file;
// the legacy adjustment-code lists are shown only), and per insurance carrier the posting options
// (InsuranceCodes) and default adjustment rules (APADJS). Grid changes are stored however the window
// closes; "&Cancel" only takes the options back to what the file holds.
class Tfrm835Setup : public QDialog {
    Q_OBJECT

public:
    struct Services {
        const RunValues &run;
        platform::db::Connection &own;        // InsuranceCodes, APADJS
        platform::db::Connection &practice;   // the code list
        platform::Prompter &prompter;
    };

    explicit Tfrm835Setup(Services services, QWidget *parent = nullptr);

    // The options as the controls hold them.
    EraSetupOptions editedOptions() const;

    QTabWidget *PageControl1;
    QCheckBox *cbDefDate;
    QCheckBox *cbRecordAdj;
    QCheckBox *cbUsePrefix;
    QLineEdit *edtPrefix;
    QCheckBox *cbUpdateClaimStatusDenied;
    QCheckBox *cbShowAdjustments;
    QLineEdit *edtCOAdj, *edtPRAdj, *edtPIAdj, *edtOAAdj;
    QAction *ShowHideLegacyCodes;
    QTableWidget *grdInsurance;
    QTableWidget *grdRules;
    QPushButton *btnSave;
    QPushButton *btnCancel;

public slots:
    void btnSaveClick();
    void btnCancelClick();
    void cbUsePrefixClick();
    void ShowHideLegacyCodesClick();

    // However the window closes without "&Save" (button, Escape, the window's close box): grid changes
    // are stored, the options read again from the file.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;   // FormShow

private:
    void loadOptions();
    void showOptions(const EraSetupOptions &options);
    void loadGrids();
    void showRules(int insuranceRow);
    void keepRules();
    void storeGrids();

    Services s_;
    // The legacy adjustment-code lists and their captions, shown and hidden together.
    std::vector<QWidget *> legacy_;
    std::vector<InsuranceOptions> carriers_;
    std::map<QString, std::vector<AdjustmentRuleRow>> rules_;   // by carrier, as loaded and edited
    QString shownCarrier_;
    std::vector<CodeChoice> codes_;
};
