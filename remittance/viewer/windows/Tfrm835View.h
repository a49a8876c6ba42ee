#pragma once

#include "platform/db/Connection.h"
#include "remittance/viewer/RemittanceList.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class EobsModel;
class ProgressReporter;
class QAction;
class QLineEdit;
class QMenuBar;
class QSortFilterProxyModel;
class QStatusBar;
class QTableView;
class QToolBar;

namespace platform {
class Clock;
class Prompter;
}

// The remittance a command works on, handed to the windows of the review, recording, posting and
// reports: its list row and its working tables, open on `work`.
struct EobCommand {
    EobRow eob;
    QString folder;           // the EOB work folder (ends with "/"), for the other windows' connections
    platform::db::Connection &work;
    RemittanceListing listing;   // the list it is in, for the posting's guard against a repeat
    QDate postingDate;        // the payment date or today, as the ERA setup says
    bool tablesBuiltNow;      // the command read the file into the tables
};

// "835 Viewer" (single instance frm835View): the list of received remittances, one row per 835
// transaction set, from which the user maps the payer to a carrier, prints, reviews and posts
// (Apply), records the primary EOB (Record) and deletes, copies or exports the remittance. The
// review, recording, posting, reports, setup and support-table windows are given as hooks; while a
// hook is missing its command says that it is not available yet.
class Tfrm835View : public QDialog {
    Q_OBJECT

public:
    struct Services {
        RemittanceList::Connections connections;   // 835 folder, own tables, product folder, practice
        QString reportsFolder;
        QString submitterId;
        platform::Prompter &prompter;
        const platform::Clock &clock;
        ProgressReporter *progress = nullptr;
    };
    // The windows of other parts, wired by the program.
    struct Hooks {
        std::function<RemittanceList::Options()> eraOptions;           // the ERA 835 Setup's options
        std::function<QString()> eraExportFolder;                      // Program Setup's ERA export folder
        // Review and posting (ShowDetails with `startWithRules`): true when the EOB was posted. The
        // posting marks the EOB applied in the 835 list itself, in its turn (PostingSettings::marksApplied).
        std::function<bool(EobCommand &, bool startWithRules)> apply;
        // Review when the tables were just built (ShowAdjustments), then Record835.
        std::function<void(EobCommand &)> record;
        // The EOB report of the claims passing the filter, or the code legend: true when printed.
        std::function<bool(EobCommand &, RemittanceList::ClaimFilter)> print;
        std::function<bool(EobCommand &)> printLegend;
        std::function<void()> setup;                // ERA 835 Setup, shown modally
        std::function<void()> updateSupport;        // Update ERA Support Data
        std::function<void(const QString &text)> showInformation;   // the Information window
    };

    Tfrm835View(Services services, Hooks hooks, QWidget *parent = nullptr);
    ~Tfrm835View() override;

    // ViewReports: opens the list and shows the window modally. Without a submitter ID:
    // "Submitter ID was not properly identified." and the window is not shown.
    void ViewReports();
    // Opens the list (creating its tables when missing) and fills the grid; false after a message.
    bool openList();

    // Enables or disables the menus and the tool-bar buttons.
    void DisableButts(bool enabled);

    // Every command by the keyboard: the EOB menu holds the tool bar's commands and the list's pop-up.
    QMenuBar *menuBar;
    QToolBar *ToolBar1;
    QAction *btnApply, *btnRecord, *btnPrint, *btnDelete, *btnSetup, *btnLog, *btnClose;
    QAction *Refresh1, *ViewLog1, *ClearLog1, *MarkAllPrinted1, *FixArchivedStatus1, *NormalizeANSIFile1,
        *UpdateERASupportData1, *DeleteWorkingTables1, *PrintEOBLegend1, *PrintDeniedClaims1, *PrintClaimReversals1;
    QAction *CopyFileTo1, *Open835File1, *Export835File1, *DeleteReport1, *MarkArchived1, *MarkNotArchived1;
    QLineEdit *edtFilter;
    QTableView *grdEOBS;
    QStatusBar *StatusBar1;

    EobsModel &model() { return *model_; }
    QSortFilterProxyModel &view() { return *proxy_; }
    RemittanceList &list() { return *list_; }
    // Selects the row of the remittance with that ID.
    void selectId(int id);

public slots:
    void Apply();
    void Record();
    void Print835(RemittanceList::ClaimFilter filter);
    void PrintEOBLegend();
    void DeleteReport();
    void Setup();
    void Refresh();
    void ViewLog();
    void ClearLog();
    void MarkAllPrinted();
    void FixArchivedStatus();
    void UpdateERASupport();
    void DeleteWorkingTables();
    void CopyFileTo();
    void Open835File();
    void Export835File();
    void MarkArchived(bool archived);

private:
    void buildControls();
    // The list row the grid's current row shows, read afresh; none after a message.
    std::optional<EobRow> current();
    RemittanceList::Options options() const;
    // The carrier of the current EOB, found through the payer mapping; empty after the message.
    std::optional<EobRow> withInsurance();
    // The same, and none after "Select a Medisoft Insurance Code before proceeding." when it has no carrier.
    std::optional<EobRow> withChosenInsurance();
    // Runs a command that needs the EOB's working tables, opened (built the first time) in the
    // practice's posting turn; errors end it with their message, and while another workstation holds
    // the turn a remittance not yet read is not read, with the message to try again. A command
    // clicked while another one works on the tables (the progress window lets events through) does
    // nothing: the tables are being read on another thread through the same connection.
    void withWorkTables(const EobRow &eob, const std::function<void(EobCommand &)> &command);
    bool edit(const EobRow &row, int column, const QVariant &value);
    void notAvailable(const QString &what);
    void showError(const QString &message);

    Services s_;
    Hooks hooks_;
    platform::db::Connection work_;
    bool working_ = false;   // a command holds work_
    std::unique_ptr<RemittanceList> list_;
    EobsModel *model_;
    QSortFilterProxyModel *proxy_;
};

// Opens the 835 viewer on the reports folder of the run (the main window's "View ERA 835").
void open835Viewer(QWidget *parent, Tfrm835View::Services services, Tfrm835View::Hooks hooks);
