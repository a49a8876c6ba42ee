#pragma once

#include "platform/Prompter.h"
#include "platform/db/Connection.h"
#include "remittance/review/EraReview.h"
#include "remittance/review/EraReviewGridStore.h"

#include <QDialog>

#include <functional>

class ProgressReporter;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

// What the review window works with: the remittance's work folder, the own tables and the practice,
// the ERA setup's options, whether the adjustment list comes before the review ("Show adjustments
// window before applying rules.") and the list itself (it returns how the user left it; without one the
// review runs straight away).
struct EraReviewSession {
    platform::db::Connection &work;
    platform::db::Connection &own;
    platform::db::Connection &practice;
    EraReviewOptions options;
    bool showAdjustmentList = true;
    std::function<EraReview::Choice()> adjustmentList;
    platform::Prompter &prompter;
    ProgressReporter *progress = nullptr;
};

// The reviewed remittance: its claims, the lines of the current claim, and the adjustment reasons and
// remark codes of the current line, each with its verdict; "Review Adjustments" reviews again.
class Tfrm835Review : public QDialog {
    Q_OBJECT

public:
    Tfrm835Review(QWidget *parent, const EraReviewSession &session);

    // Reads the remittance into the grids again.
    void load();
    // "Review Adjustments": the adjustment list, then the review, then the grids again.
    void ToolButton2Click();

    QToolButton *ToolButton2 = nullptr;   // "Review Adjustments"
    QToolButton *ToolButton1 = nullptr;   // "Exit"
    QTableView *grdClaims = nullptr;
    QTableView *grdLines = nullptr;
    QTabWidget *pcDetail = nullptr;
    QTableView *grdAdjustments = nullptr;   // "Adjustment Reasons"
    QTableView *grdRemarks = nullptr;       // "Remark Codes"

private:
    void showClaim(int row);
    void showLine(int row);

    EraReviewSession session_;
    EraReviewGrid grid_;
    QStandardItemModel *claims_, *lines_, *adjustments_, *remarks_;
};

// The review as the 835 Viewer's "Apply" starts it: checks the carrier chosen for the remittance
// (stamped on its rows when it changed), reviews when `applyReview` (the remittance is not applied
// yet) — through the adjustment list when the session asks for it — and shows the result. When the
// user chose to review and post at once, the window is not shown and ReviewAndPost is returned: the
// caller posts. Cancel is returned when nothing was reviewed.
EraReview::Choice openEraReview(QWidget *parent, const EraReviewSession &session, const QString &insuranceCode,
                                bool applyReview);
