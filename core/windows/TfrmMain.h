#pragma once

#include "core/data/RunValues.h"

#include <QMainWindow>
#include <QHash>
#include <QStyle>
#include <QUrl>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TdmQuery;

namespace platform {
class Prompter;
}

// The main window (single instance frmMain): the menu bar and tool bar from which every activity
// is opened, and the start timer that enables the activities once start-up is complete.
//
// The commands open windows and run operations that other parts of the program provide; start-up
// hands them in through `targets` as it creates those windows (one line per window). One command
// table decides the state of every menu item and tool button: a command is enabled, or disabled
// with the reason in its status tip (a missing target, the start not finished, an unusable
// practice database, claim tracking for another clearinghouse). No command is silently dead.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // What each command opens or runs. A window that lands later is wired with one line in the
    // program block, e.g. `frmMain->targets.era835Setup = [this] { frm835Setup->exec(); };`; until
    // then its command stays disabled with "... is not available yet." in its status tip.
    struct Targets {
        // Shows Program Setup modally on the given tab (0 "&General", 3 "&Updates/Support");
        // answers whether its "Force Update" is ticked when it closes.
        std::function<bool(int tab)> showProgramSetup;
        // The update check, silent or not, and forced (Program Setup's "Force Update": the updater is
        // started without asking) or not; and the start's silent check when its setting is on.
        std::function<void(bool silent, bool force)> checkForUpdates;
        std::function<void()> startupUpdateCheck;
        // Closes the reports and 835 connections and runs the backup or restore of the reports.
        std::function<void()> backupRestore;
        std::function<void()> fileMaintenance;
        std::function<void()> sendClaims;
        std::function<void()> primaryEOBs;
        std::function<void()> receiveOnly;
        std::function<void()> viewClaimResponses;
        std::function<void(const QString &reportsFolder)> claimTracking;
        // The 835 viewer on the remittance folder, with Program Setup's ERA export folder.
        std::function<void(const QString &remittanceFolder, const QString &eraExportFolder)> viewEra835;
        // Program Setup's "ERA Export Directory" as it stands (set by Program Setup).
        std::function<QString()> eraExportFolder;
        // Sets the verification report's labels and previews the last verification report.
        std::function<void()> openSavedReport;
        std::function<void()> claimsSetup;
        std::function<void()> era835Setup;
        std::function<void()> connectionSetup;
        std::function<void(const QString &dictionaryPath)> convertEdiReceivers;
        std::function<void()> clearinghouseVendor;
        std::function<void()> about;
    };

    static constexpr int StartTimerInterval = 500;

    TfrmMain(const RunValues &values, platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The data module, once created (the utilities on receivers and carriers need it).
    void setDataModule(TdmQuery *dataModule) { dmQuery_ = dataModule; }
    Targets targets;

    // Every window of the creation order exists: the commands that work before the start timer
    // has run become usable, and the timer's next tick finishes the start. `activitiesUsable` is
    // false when the practice database or the run-wide values cannot be used.
    void setStartupComplete(bool activitiesUsable);
    bool isReady() const { return ready_; }

    // One row of the command table: the menu item, whether it is enabled, and why not.
    struct CommandState {
        QAction *action;
        bool enabled;
        QString reason;   // empty when enabled
    };
    std::vector<CommandState> commandTable() const;
    // The menu items that carry no command (the two blank items and the version).
    QList<QAction *> informationItems() const { return informationItems_; }

    // The caption, every menu item and tool button with its state, one per line: a diagnostic view
    // for tests and support ("menu|/Activities|ClaimTracking1|Claim Tracking|disabled|<reason>").
    QString stateReport() const;
    // A menu item's caption as it reads, without the marker of its keyboard letter.
    static QString caption(const QAction *item);

    // Opens a web address in the desktop's browser (replaceable, so tests open nothing); false when
    // no browser could be started.
    std::function<bool(const QUrl &)> openUrl;

    QMenuBar *MainMenu1;
    QToolBar *ToolBar1;
    QTimer *Timer1;

    QAction *Support1, *Updates1, *BackupReports2, *FileMaintenace1, *Exit1;
    QAction *SendClaims1, *PrimaryEOBs1, *DownloadReports1, *ViewClaimResponses1, *ClaimTracking1, *ViewERA8351,
        *OpenSavedReport1;
    QAction *ProgramSetup, *ClaimsSetup, *ERA835Setup, *ConnectionSetup;
    QAction *ConvertEDIReceiver1, *UpdateECRtov31, *updatePPN;
    QAction *OnlineHelp1, *Clearinghouse1, *AboutTessaline1;
    QAction *ExitProgram, *EDIVersion1;

signals:
    // The start timer's effective tick has run (the window is ready for commands).
    void ready();

public slots:
    void Timer1Timer();
    void Support1Click();
    void Updates1Click();
    void BackupReports2Click();
    void FileMaintenace1Click();
    void Exit1Click();
    void ExitProgramClick();
    void SendClaims1Click();
    void PrimaryEOBs1Click();
    void DownloadReports1Click();
    void ViewClaimResponses1Click();
    void ClaimTracking1Click();
    void ViewERA8351Click();
    void OpenSavedReport1Click();
    void ProgramSetupClick();
    void ClaimsSetupClick();
    void ERA835SetupClick();
    void ConnectionSetupClick();
    void ConvertEDIReceiver1Click();
    void UpdateECRtov31Click();
    void updatePPNClick();
    void OnlineHelp1Click();
    void Clearinghouse1Click();
    void AboutTessaline1Click();

private:
    // One command: its menu item, whether it works before the start timer has run, whether it
    // needs usable run-wide values (and the data module), whether its target is there and what it
    // is (for the reason when it is not), and a rule of its own that may disable it.
    enum class Start { Immediately, AfterTimer };
    enum class Needs { Nothing, Practice };
    struct Command {
        QAction *action;
        Start start;
        Needs needs;
        std::function<bool()> available;
        QString what;                    // "The claim tracker": what is not available yet
        std::function<QString()> rule;   // a reason to stay disabled, or empty
    };
    QString reasonDisabled(const Command &command) const;
    QString buttonHint(const QAction *item) const;

    void buildMenus();
    void buildToolBar();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, void (TfrmMain::*handler)(),
                     const QString &hint = {});
    void addButton(const char *name, QAction *item, QStyle::StandardPixmap image);
    void defineCommands();
    void updateCommandStates();
    // Runs a command; an error it raises ends the command with its message.
    void run(const std::function<void()> &command);

    const RunValues &values_;
    platform::Prompter &prompter_;
    TdmQuery *dmQuery_ = nullptr;
    std::vector<Command> commands_;
    bool startupComplete_ = false;
    bool activitiesUsable_ = false;
    bool ready_ = false;
    QList<QAction *> informationItems_;
    QHash<QAction *, QString> hints_;
};
