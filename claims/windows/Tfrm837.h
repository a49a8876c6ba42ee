#pragma once

#include "claims/builder/BuildSettings.h"
#include "claims/builder/ClaimOptions.h"
#include "claims/builder/ClaimStatements.h"
#include "claims/builder/LoopWriters.h"
#include "core/data/RunValues.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class RadioGroup;
class TdmQuery;
class TfrmMain;
class TfrmOutput;
class TfrmProgress;

namespace platform {
class Clock;
class Prompter;
}

// "Claim Options" (single instance frm837): edits the Claim Options in force (how the practice's 837
// files are built); Save stores what it shows and puts it in force, Cancel takes the stored options
// again. Also the entry BuildAnsiFile of the claim file build, which builds with the options in force.
class Tfrm837 : public QDialog {
    Q_OBJECT

public:
    struct Services {
        TdmQuery &dm;
        const RunValues &run;
        // The options in force, which the build and the send road read.
        ClaimOptions &options;
        const platform::Clock &clock;
        platform::Prompter &prompter;
        TfrmProgress *frmProgress = nullptr;   // shown while a file is built
        TfrmOutput *frmOutput = nullptr;       // receives the error list of a failed build
        QString programVersion;                // the running program's file version
        BuildSettings buildSettings;
    };

    // FormCreate: shows the options in force and adjusts the claim statements and the window to the
    // practice's data version.
    explicit Tfrm837(Services services, QWidget *parent = nullptr);

    // Hands the main window its "Electronic Claims Setup" command: this window, shown modally.
    void connectCommands(TfrmMain &frmMain);

    // The professional and institutional loops inside a billing-provider batch.
    void setLoopWriters(LoopWritersFactory factory) { loopWriters_ = std::move(factory); }

    // Builds one 837 file from the claims that the eleven filters select (chart, claim, provider and
    // billing code from/to, date created from/to as "mm/dd/yyyy", batch). Returns the file's path in
    // the working folder, or an empty path when the build found problems: those are then at the top
    // of the output window's text, and FBuildFailed() is true. Errors of the selection itself (a
    // filter that is not a number, a failing statement) are thrown to the caller.
    QString BuildAnsiFile(const QStringList &filters, const QString &clearinghouse, const QString &claimType,
                          const QString &sequence, bool diagnostic);
    bool FBuildFailed() const { return buildFailed_; }

    // The options as the controls hold them.
    ClaimOptions editedOptions() const;
    // The claim statements of the practice's data version.
    const ClaimStatements &statements() const { return statements_; }

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QWidget *TabSheet3;
    QWidget *TabSheet4;
    QWidget *TabSheet5;

    RadioGroup *rgClaimTypeDefault;
    RadioGroup *rgVerRptStyle;
    QCheckBox *cbShowFilters;

    QLineEdit *EDTCAREHCPC;
    QLineEdit *EDTCAIDHCPC;
    QLineEdit *EDTBLUEHCPC;
    QLineEdit *edtTypOfBill;
    QCheckBox *cbTHCIC;

    QCheckBox *chkAmbulance;
    RadioGroup *rbAmbulance;

    QCheckBox *cbNPIONLY;
    QCheckBox *cbBuildOnly;
    QCheckBox *cbAdvHeaders;
    QComboBox *cmbIQualifier;
    QCheckBox *cbUseClassName;
    QCheckBox *cbUseInsClassName;
    QCheckBox *cbIgnorePract;
    QCheckBox *cbSend2010AB;
    QCheckBox *cbChartOnly;
    QCheckBox *cbIgnoreProv;
    QCheckBox *cbClaimFacility;
    QLineEdit *edtTaxIDex;
    QLineEdit *edtOveragePayerIds;

    QCheckBox *cbUseGroup;
    QCheckBox *cbOrderingProv;
    QLineEdit *edtLoop2010AATaxonomy;
    QLineEdit *edtGroupEx;
    QLineEdit *edtEPSDTPayers2310B;
    QLineEdit *edtForce2310B;
    QLineEdit *edtForce2310Ex;

    QPushButton *btnDefaults;
    QPushButton *btnCancel;
    QPushButton *btnSave;
    QTimer *Timer1;

public slots:
    void btnSaveClick();
    void btnCancelClick();
    void btnDefaultsClick();
    void cbUseClassNameClick();
    void cbUseInsClassNameClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    void reject() override;                        // Escape is "&Cancel"

private:
    void createControls();
    QWidget *createGeneralTab();
    QWidget *createInstitutionalTab();
    QWidget *createAmbulanceTab();
    QWidget *createAdvancedTab();
    QWidget *createVersionsTab();
    void showOptions(const ClaimOptions &options);
    void adjustToDataVersion();
    // Waits, with window messages running, until Timer1 has fired once.
    void waitForTimer1();

    Services s_;
    ClaimStatements statements_;
    LoopWritersFactory loopWriters_;
    bool buildFailed_ = false;
};
