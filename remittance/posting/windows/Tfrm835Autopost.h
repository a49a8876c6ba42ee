#pragma once

#include "platform/db/Connection.h"
#include "remittance/reports/EraClaimFilter.h"
#include "remittance/setup/EraSetupOptions.h"
#include "remittance/viewer/RemittanceListing.h"

#include <QDate>
#include <QDialog>
#include <QPair>
#include <QSet>

#include <functional>

class ProgressReporter;
class QAction;
class QDateEdit;
class QLineEdit;
class QMenuBar;
class QToolButton;
class QTreeWidget;

namespace platform {
class Clock;
class Prompter;
}

// The ERA posting window (frm835Autopost): one reviewed remittance with its claims, lines, adjustments
// and remarks, and the commands that post it into the practice database, take a posting back out,
// review again and forget the deposit. Opening it first finishes what a crash left of an earlier
// posting or undo. The window ends with Applied when the remittance was posted whole.
class Tfrm835Autopost : public QDialog {
    Q_OBJECT

public:
    enum Result { Closed = QDialog::Rejected, Applied = 20 };

    struct Services {
        platform::db::Connection &work;       // the remittance's working tables
        RemittanceListing listing;            // the 835 list the remittance is listed in
        platform::db::Connection &practice;   // the practice database
        platform::db::Connection &own;        // InsuranceCodes, APADJS, APREMS
        platform::Prompter &prompter;
        const platform::Clock &clock;
        ProgressReporter *progress = nullptr;
        EraSetupOptions setup;                // the ERA 835 Setup's options
        int dataVersion = 0;                  // the practice database's data version
        std::function<void()> review;         // reviews the remittance's claims (after the adjustment list)
        // "Review Adjustments" as the review runs it (rules brought up to date, the adjustment list, the
        // review); returns Tfrm835Adjs::Review, ReviewAndPost or Cancelled. Without it the window shows
        // the adjustment list itself and then runs `review`.
        std::function<int()> showAdjustments;
        // The report window's posting report (with the posting date: the Payment Date the posting gives
        // its rows), and its EOB, of the claims passing the filter. Unset: the print commands are disabled
        // and a posting ends without its report.
        std::function<void(const EraClaimFilter &filter, const QDate &postingDate)> printPostingReport = {};
        std::function<void(const EraClaimFilter &filter)> printEob = {};
    };

    explicit Tfrm835Autopost(Services services, QWidget *parent = nullptr);

    // The window's commands: each is an item of the menu bar (reached by Alt and its letters, or F10)
    // and the tool-bar button of the same name shows it.
    QMenuBar *menuBar;
    QAction *Post1, *Review1, *PrintAll1, *PrintPosted1, *PrintNotPosted1, *Remove1, *Exit1;
    QToolButton *tbPost, *ToolButton2, *tbPrint, *ToolButton4, *ToolButton5, *ToolButton3, *ToolButton1;
    QDateEdit *cxDateEdit1;
    QLineEdit *edtDepositID;
    QAction *DeleteDepositReference1;
    QTreeWidget *cxGrid1;
    QAction *CollapseAllLevels, *PrintEOBforthisClaim1;

public slots:
    void tbPostClick();
    void ToolButton2Click();      // review again
    void ToolButton3Click();      // undo
    void ToolButton1Click();      // exit
    void tbPrintClick();          // posting report, every claim
    void ToolButton4Click();      // posting report, claims that can be posted
    void ToolButton5Click();      // posting report, the other claims
    void PrintEOBforthisClaim1Click();
    void CollapseAllLevelsClick();
    void DeleteDepositReference1Click();

    // Enables or disables Post; disabled, its tool tip says what to do first.
    void setPostable(bool postable);

    // Closing the window after a whole posting in it ends it Applied.
    void done(int result) override;

private:
    // Shows the working tables in the grid; the lines posted now (patient control, line), as it read them.
    QSet<QPair<QString, QString>> fill();
    void tell(const QStringList &messages);
    // Escape: leaves the window, after asking when a review waits to be posted.
    void escape();
    // What an undo took back (the posted lines before and after it) and what it kept, and why.
    static QString undoSummary(const QSet<QPair<QString, QString>> &before, const QSet<QPair<QString, QString>> &after,
                               const QStringList &messages);

    Services s_;
    bool applied_ = false;   // the remittance was posted whole in this window (and not undone since)
};

// Opens the posting window on a remittance: the posting date starts as the remittance's payment date
// when the setup says so, else as today; "Post" is enabled when `reviewed` (the review has just run).
// With `postAtOnce` (the adjustment list's "Continue and Post") the remittance is posted without the
// window being shown. Returns Tfrm835Autopost::Applied when the remittance was posted whole.
int openEraPosting(QWidget *parent, Tfrm835Autopost::Services services, bool reviewed, bool postAtOnce = false);
