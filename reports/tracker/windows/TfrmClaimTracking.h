#pragma once

#include "platform/db/Connection.h"
#include "reports/tracker/TrackerRows.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTableView;
class TrackerClaimsModel;
class TrackerMessagesModel;
class TrackerReportsModel;

namespace platform {
class Clock;
class Prompter;
}

namespace report {
struct Document;
}

namespace tracker {
class TrackerStore;
}

// "Claims Tracker" (single instance frmClaimTracking): the tracker tables of the reports folder as a
// three-level grid (claims, the current claim's reports, the current report's messages), with the
// commands of its pop-up menu. Only Done and Hide of a claim can be changed in the grid.
class TfrmClaimTracking : public QDialog {
    Q_OBJECT

public:
    struct Services {
        platform::Prompter &prompter;
        const platform::Clock &clock;
        // The practice database, for the patient of a claim trace; may be closed.
        platform::db::Connection &practice;
        // The claims held after a send that did not finish, said to the clerk with the way to release
        // them; empty (or unset) when none is held.
        std::function<QString()> heldClaims = {};
    };

    TfrmClaimTracking(Services services, QWidget *parent = nullptr);
    ~TfrmClaimTracking() override;

    // The pop-up menu's commands in menus (Claim, View, Mark), with their letters: Alt and the letters (or
    // F10) reach each from the keyboard.
    QMenuBar *menuBar;
    // What the views leave out of the list, and how to list it; empty when nothing is left out.
    QLabel *lblNotListed;
    // The claims on hold after a send that did not finish (Services::heldClaims); hidden when none.
    QLabel *lblHeld;
    QTableView *grdClaims;
    QTableView *grdReports;
    QTableView *grdMessages;
    QMenu *PopupMenu1;
    QAction *ChangeDoneStatus1;      // "Change Done Status"
    QAction *ListClaimsMissing997ACK1;   // View > "List Claims missing 997 ACK"
    QAction *ExcludeDoneItems1;      // View > "Exclude Done Items"
    QAction *ExcludeHiddenItems1;    // View > "Exclude Hidden Items"
    QAction *AllDone1;               // Mark > "All Done"
    QAction *ChangeHideStatus1;      // Mark > "Change Hide Status"
    QAction *DeleteItem1;            // "Delete Item"
    QAction *Refresh1;               // "Refresh"
    QAction *PrintClaimTrace1;       // "Print Claim Trace"
    QAction *Open837File1;           // "Open 837 File"

    // Points the window at the tracker tables of `trackerFolder` (the reports folder), shows it modally
    // on the last claim row, and closes the tables when it closes.
    void ShowCV(const QString &trackerFolder);

    // The first half of ShowCV without showing the window: opens the tables and fills the grid. False
    // (after telling the user) when the tables cannot be opened.
    bool openTracker(const QString &trackerFolder);
    void closeTracker();

    // The claim row the grid is on, if any.
    std::optional<tracker::ClaimRow> currentClaim() const;
    const TrackerClaimsModel &claimsModel() const { return *claims_; }

    // Shows the trace report until the user closes it (the report preview unless replaced).
    std::function<void(const report::Document &)> preview;
    // Shows a text in the output window, modally (the output window unless replaced).
    std::function<void(const QString &title, const QString &text)> showText;

public slots:
    void ChangeDoneStatus1Click();
    void ChangeHideStatus1Click();
    void AllDone1Click();
    void DeleteItem1Click();
    void Refresh1Click();
    void PrintClaimTrace1Click();
    void Open837File1Click();

private:
    void buildMenu();
    // Says how many claims the views leave out and which view lists them.
    void tellNotListed(int listed);
    tracker::ClaimFilter filter() const;
    // Reloads the claims, staying on the row of `key` when it is still listed (else on the last row).
    void reload(const std::optional<tracker::ClaimKey> &key = std::nullopt);
    void claimChanged();
    void reportChanged();
    // Runs a store action; a database failure is shown and answers false.
    bool guarded(const std::function<void()> &action);

    Services s_;
    QString folder_;
    platform::db::Connection connCorvessa;
    std::unique_ptr<tracker::TrackerStore> store_;
    TrackerClaimsModel *claims_;
    TrackerReportsModel *reports_;
    TrackerMessagesModel *messages_;
};

// Opens the claim tracker on the reports folder, modally (the main window's "Claim Tracking").
void openClaimTracker(QWidget *parent, platform::Prompter &prompter, const platform::Clock &clock,
                      platform::db::Connection &practice, const QString &reportsFolder,
                      std::function<QString()> heldClaims = {});
