#pragma once

#include "core/settings/ProgramSetupValues.h"

#include "core/data/RunValues.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TdmQuery;
class TdmWebServices;
class TfrmMain;

namespace platform {
class Clock;
class Prompter;
}

// "Program Setup" (single instance frmSetup): the run-wide folders and values, the program-wide options
// other windows read from its controls (export folders, update options, RealMed sub-office), and four
// tools: claims of a billing-date range made ready to send again, the 5010 upgrade, remote support by
// PIN, and the update options. Save stores the options in their three settings files; Cancel (or
// Escape) reloads them; closing by the title bar keeps the changes for this run without storing them.
class TfrmSetup : public QDialog {
    Q_OBJECT

public:
    static constexpr int GeneralTab = 0;
    static constexpr int SupportTab = 3;

    struct Services {
        const RunValues &run;
        platform::Prompter &prompter;
        const platform::Clock &clock;
        // The data module; null when the practice database could not be opened ("Primary" and
        // "5010 Upgrade" then stay disabled).
        TdmQuery *dm = nullptr;
        QString fileVersion;         // the program's file version
        QString programFolder;       // where the 5010 claims program would lie
        QString remoteSupportPage;   // the remote-support service's PIN page
        // Opens a folder in the file browser or a page in the desktop's browser; false when nothing
        // could be started to show it.
        std::function<bool(const QUrl &)> openUrl;
    };

    explicit TfrmSetup(Services services, QWidget *parent = nullptr);
    ~TfrmSetup() override;

    // The web-service module (created after this window): its available version is shown, and its
    // port follows "Use Port 80 when downloading updates".
    void setWebServices(TdmWebServices *webServices);
    // "Program Setup" and "Support" of the main window.
    void connectCommands(TfrmMain &frmMain);
    // Shows the window modally on the tab; whether "Force Update" is ticked when it closes.
    bool showOnTab(int tab);

    QTabWidget *PageControl1;
    QWidget *tabGeneral, *tabUtility, *tabExport, *tabUpdatesSupport;
    QLabel *lblWorkDir, *lblDataVersion, *lblReceiver, *lblgReportDir, *lblDataDir, *lblDataPath;
    QLabel *Label5;
    QLineEdit *edtSubOfficeName;
    QLabel *lblLastMaint;
    QDateEdit *dtRebillFrom, *dtRebillTo;
    QPushButton *Button4;
    QLineEdit *edtERAExport, *edt837Export;
    QPushButton *Button2, *Button5;
    QLineEdit *edtLogmein123;
    QLabel *Label41;
    QGroupBox *GroupUpdates;
    QCheckBox *cbAutoupdate, *cbUseProxy, *cbUse80, *cbForceUpdate;
    QPushButton *btn5010;
    QAction *Upgrade50101;
    QLabel *Label4, *Label3;
    QPushButton *btnSave, *btnCancel;

public slots:
    void btnSaveClick();
    void btnCancelClick();
    void lblWorkDirClick();
    void lblgReportDirClick();
    void lblDataDirClick();
    void Button2Click();
    void Button5Click();
    void Button4Click();
    void cbUse80Click();
    void btn5010Click();
    void Upgrade50101Click();
    void Logmeinsupport();

protected:
    void showEvent(QShowEvent *event) override;     // FormShow
    void closeEvent(QCloseEvent *event) override;   // the title bar: keeps the changes unsaved
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;                          // Escape: Cancel

private:
    // Whether the Claims Export Directory can take copies: empty, an existing folder, or one created now
    // with the user's consent. Says why not when it cannot.
    bool claimsExportFolderReady(const QString &folder);

    QWidget *createGeneralTab();
    QWidget *createUtilityTab();
    QWidget *createExportTab();
    QWidget *createUpdatesSupportTab();
    void fillRunValues();
    void loadSettings();
    void showValues(const ProgramSetupValues &values);
    ProgramSetupValues editedValues() const;
    void chooseFolder(QLineEdit *edit);
    void openFolder(const QString &folder);

    Services s_;
    // The values in force: what was last loaded or saved, or what the window showed when its close
    // box closed it.
    ProgramSetupValues values_;
    TdmWebServices *webServices_ = nullptr;
};
