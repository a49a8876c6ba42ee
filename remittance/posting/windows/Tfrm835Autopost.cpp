#include "remittance/posting/windows/Tfrm835Autopost.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/MenuKeys.h"
#include "remittance/posting/EraPosting.h"
#include "remittance/posting/EraPostingUndo.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/PostingTexts.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/review/EraReviewGridStore.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/setup/windows/Tfrm835Adjs.h"

#include <QAction>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QSet>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A command of the window: an item of `menu` with its letter, shown on the tool bar by a button with a
// short caption and the command's hint as its tool tip.
QAction *command(QMenu *menu, QToolBar *bar, QToolButton **button, const char *name, const QString &item,
                 const QString &caption, const QString &hint)
{
    auto *action = menu->addAction(item);
    action->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    action->setIconText(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    *button = new QToolButton(bar);
    (*button)->setObjectName(QString::fromLatin1(name));
    (*button)->setDefaultAction(action);
    bar->addWidget(*button);
    return action;
}

// One row of a level: its values in the grid's columns.
QTreeWidgetItem *row(QTreeWidgetItem *parent, const QStringList &values)
{
    auto *item = new QTreeWidgetItem(parent, values);
    for (int i = 0; i < values.size(); ++i)
        item->setToolTip(i, values.at(i));
    return item;
}

// The column headers of a level below the claims, as a row above its rows; it cannot be chosen.
void headerRow(QTreeWidgetItem *parent, const QStringList &columns)
{
    QStringList captions;
    for (const QString &column : columns)
        captions << gridcolumns::caption(column);
    auto *item = new QTreeWidgetItem(parent, captions);
    item->setFlags(Qt::ItemIsEnabled);
    for (int i = 0; i < captions.size(); ++i) {
        QFont bold = item->font(i);
        bold.setBold(true);
        item->setFont(i, bold);
        item->setBackground(i, QPalette().alternateBase());
    }
}

// A tab of a line ("Adjustment Reasons", "Remark Codes"): its header row and its rows.
void tab(QTreeWidgetItem *line, const QString &caption, const QStringList &columns, const std::vector<QStringList> &rows)
{
    if (rows.empty())
        return;
    auto *item = new QTreeWidgetItem(line, {caption});
    item->setFirstColumnSpanned(true);
    headerRow(item, columns);
    for (const QStringList &values : rows)
        row(item, values);
}

// The lines the posting has written into the practice database, by ID2100 and ID2110.
QSet<QPair<QString, QString>> postedLines(platform::db::Connection &work)
{
    QSet<QPair<QString, QString>> posted;
    posting::PostingLedger ledger(work);
    if (!ledger.holdsPosting())
        return posted;
    for (const posting::LedgerUnit &unit : ledger.units(posting::LedgerUnit::Posted))
        if (unit.kind == posting::LedgerUnit::Kind::Line)
            posted.insert({QString::number(unit.id2100), QString::number(unit.id2110)});
    return posted;
}

// The grid as the posting left it: the review's verdicts, with "Posted" for what the posting wrote
// (a line recorded as posted, an adjustment with its transaction, a claim whose postable lines are
// all posted).
EraReviewGrid postingState(EraReviewGrid grid, const QSet<QPair<QString, QString>> &posted)
{
    const QString Posted = QStringLiteral("Posted");
    const QString CanBePosted = QString::fromLatin1(posting::texts::CanBePosted);
    const int claimStatus = int(EraReviewGrid::claimColumns().indexOf(QStringLiteral("Status")));
    const int lineStatus = int(EraReviewGrid::lineColumns().indexOf(QStringLiteral("Status")));
    const int lineClaim = int(EraReviewGrid::lineColumns().indexOf(QStringLiteral("ID2100")));
    const int lineId = int(EraReviewGrid::lineColumns().indexOf(QStringLiteral("ID2110")));
    const int adjustmentStatus = int(EraReviewGrid::adjustmentColumns().indexOf(QStringLiteral("Status")));
    const int adjustmentEntry = int(EraReviewGrid::adjustmentColumns().indexOf(QStringLiteral("Adjustment_EntryNumber")));
    for (EraReviewGrid::Claim &claim : grid.claims) {
        bool anyPosted = false, postableLeft = false;
        for (EraReviewGrid::Line &line : claim.lines) {
            if (posted.contains({line.values.value(lineClaim), line.values.value(lineId)})) {
                line.values[lineStatus] = Posted;
                anyPosted = true;
            } else if (line.values.value(lineStatus) == CanBePosted) {
                postableLeft = true;
            }
            for (QStringList &adjustment : line.adjustments)
                if (adjustment.value(adjustmentEntry).toInt() > 0)
                    adjustment[adjustmentStatus] = Posted;
        }
        if (anyPosted && !postableLeft)
            claim.values[claimStatus] = Posted;
    }
    return grid;
}

}  // namespace

Tfrm835Autopost::Tfrm835Autopost(Services services, QWidget *parent)
    : QDialog(parent), s_(std::move(services))
{
    setObjectName(QStringLiteral("frm835Autopost"));
    setWindowTitle(QStringLiteral("835 Autopost"));
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu *postingMenu = menuBar->addMenu(QStringLiteral("&Posting"));
    postingMenu->setObjectName(QStringLiteral("Posting1"));
    QMenu *printMenu = menuBar->addMenu(QStringLiteral("P&rint"));
    printMenu->setObjectName(QStringLiteral("Print1"));
    QMenu *viewMenu = menuBar->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("View1"));
    auto *bar = new QToolBar(this);
    Post1 = command(postingMenu, bar, &tbPost, "tbPost", QStringLiteral("&Post Payments and Adjustments"), QStringLiteral("Post"),
                    QStringLiteral("Post Payments and Adjustments"));
    Review1 = command(postingMenu, bar, &ToolButton2, "ToolButton2", QStringLiteral("&Review Adjustments"),
                      QStringLiteral("Review"), QStringLiteral("Review Adjustments"));
    PrintAll1 = command(printMenu, bar, &tbPrint, "tbPrint", QStringLiteral("Print Posting &Report"), QStringLiteral("Print"),
                        QStringLiteral("Print Posting Report"));
    PrintPosted1 = command(printMenu, bar, &ToolButton4, "ToolButton4", QStringLiteral("Print Posting Report with only p&osted items"),
                           QStringLiteral("Posted"), QStringLiteral("Print Posting Report with only posted items"));
    PrintNotPosted1 = command(printMenu, bar, &ToolButton5, "ToolButton5",
                              QStringLiteral("Print Posting Report with only &non-posted items"), QStringLiteral("Not posted"),
                              QStringLiteral("Print Posting Report with only non-posted items"));
    Remove1 = command(postingMenu, bar, &ToolButton3, "ToolButton3", QStringLiteral("Re&move Posted Payments and Adjustments"),
                      QStringLiteral("Remove"), QStringLiteral("Remove Posted Payments and Adjustments"));
    Exit1 = command(postingMenu, bar, &ToolButton1, "ToolButton1", QStringLiteral("E&xit"), QStringLiteral("Exit"),
                    QStringLiteral("Exit"));
    setPostable(false);
    for (QAction *print : {PrintAll1, PrintPosted1, PrintNotPosted1})
        print->setEnabled(bool(s_.printPostingReport));

    cxDateEdit1 = new QDateEdit(s_.clock.today());
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setCalendarPopup(true);
    edtDepositID = new QLineEdit;
    edtDepositID->setObjectName(QStringLiteral("edtDepositID"));
    edtDepositID->setReadOnly(true);
    edtDepositID->setContextMenuPolicy(Qt::ActionsContextMenu);
    DeleteDepositReference1 = new QAction(QStringLiteral("&Delete Deposit Reference"), edtDepositID);
    DeleteDepositReference1->setObjectName(QStringLiteral("DeleteDepositReference1"));
    edtDepositID->addAction(DeleteDepositReference1);
    auto *panel = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Payment &Date"));
    dateLabel->setBuddy(cxDateEdit1);
    panel->addWidget(dateLabel);
    panel->addWidget(cxDateEdit1);
    auto *depositLabel = new QLabel(QStringLiteral("Deposit &ID"));
    depositLabel->setBuddy(edtDepositID);
    QFont bold = depositLabel->font();
    bold.setBold(true);
    depositLabel->setFont(bold);
    panel->addWidget(depositLabel);
    panel->addWidget(edtDepositID);
    panel->addStretch();

    cxGrid1 = new QTreeWidget;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The claims' columns (the most of any level) head the grid; each level below shows its own
    // header row above its rows.
    QStringList headers;
    for (const QString &column : EraReviewGrid::claimColumns())
        headers << gridcolumns::caption(column);
    cxGrid1->setHeaderLabels(headers);
    cxGrid1->setUniformRowHeights(true);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows of a level opened are measured too.
    connect(cxGrid1, &QTreeWidget::itemExpanded, this, [this] { gridcolumns::fitToContents(cxGrid1, false); });
    cxGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    CollapseAllLevels = new QAction(QStringLiteral("&Collapse All Levels"), cxGrid1);
    CollapseAllLevels->setObjectName(QStringLiteral("CollapseAllLevels"));
    PrintEOBforthisClaim1 = new QAction(QStringLiteral("Print &EOB for this Claim"), cxGrid1);
    PrintEOBforthisClaim1->setObjectName(QStringLiteral("PrintEOBforthisClaim1"));
    PrintEOBforthisClaim1->setEnabled(bool(s_.printEob));
    cxGrid1->addAction(CollapseAllLevels);
    cxGrid1->addAction(PrintEOBforthisClaim1);
    // The pop-up menus' commands are in the menu bar too, where the keyboard reaches them.
    postingMenu->insertAction(Exit1, DeleteDepositReference1);
    printMenu->addAction(PrintEOBforthisClaim1);
    viewMenu->addAction(CollapseAllLevels);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(bar);
    layout->addLayout(panel);
    layout->addWidget(cxGrid1);
    menukeys::install(this, menuBar, [this] { escape(); });

    connect(Post1, &QAction::triggered, this, &Tfrm835Autopost::tbPostClick);
    connect(Review1, &QAction::triggered, this, &Tfrm835Autopost::ToolButton2Click);
    connect(Remove1, &QAction::triggered, this, &Tfrm835Autopost::ToolButton3Click);
    connect(PrintAll1, &QAction::triggered, this, &Tfrm835Autopost::tbPrintClick);
    connect(PrintPosted1, &QAction::triggered, this, &Tfrm835Autopost::ToolButton4Click);
    connect(PrintNotPosted1, &QAction::triggered, this, &Tfrm835Autopost::ToolButton5Click);
    connect(PrintEOBforthisClaim1, &QAction::triggered, this, &Tfrm835Autopost::PrintEOBforthisClaim1Click);
    connect(Exit1, &QAction::triggered, this, &Tfrm835Autopost::ToolButton1Click);
    connect(CollapseAllLevels, &QAction::triggered, this, &Tfrm835Autopost::CollapseAllLevelsClick);
    connect(DeleteDepositReference1, &QAction::triggered, this, &Tfrm835Autopost::DeleteDepositReference1Click);

    // What a crash left of an earlier posting or undo is finished before anything else.
    try {
        tell(posting::reconcileUnlessPosting(s_.work, s_.practice));
        fill();
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
    }
}

void Tfrm835Autopost::tell(const QStringList &messages)
{
    if (!messages.isEmpty())
        s_.prompter.showMessage(messages.join(QLatin1Char('\n')));
}

QSet<QPair<QString, QString>> Tfrm835Autopost::fill()
{
    const EraWorkHeader header = posting::PostingWorkStore(s_.work).header();
    edtDepositID->setText(QString::number(header.depositId));
    cxGrid1->clear();
    QSet<QPair<QString, QString>> posted = postedLines(s_.work);
    const EraReviewGrid grid = postingState(EraReviewGridStore(s_.work).read(), posted);
    for (const EraReviewGrid::Claim &claim : grid.claims) {
        QTreeWidgetItem *c = row(cxGrid1->invisibleRootItem(), claim.values);
        if (claim.lines.empty())
            continue;
        headerRow(c, EraReviewGrid::lineColumns());
        for (const EraReviewGrid::Line &line : claim.lines) {
            QTreeWidgetItem *l = row(c, line.values);
            tab(l, QStringLiteral("Adjustment Reasons"), EraReviewGrid::adjustmentColumns(), line.adjustments);
            tab(l, QStringLiteral("Remark Codes"), EraReviewGrid::remarkColumns(), line.remarks);
        }
    }
    cxGrid1->collapseAll();
    gridcolumns::fitToContents(cxGrid1);
    return posted;
}

void Tfrm835Autopost::tbPostClick()
{
    cxGrid1->collapseAll();
    QElapsedTimer timer;
    timer.start();
    posting::PostingResult result;
    try {
        const EraWorkHeader header = posting::PostingWorkStore(s_.work).header();
        posting::PostingSettings settings;
        settings.postingDate = cxDateEdit1->date();
        settings.updateClaimStatusDenied = s_.setup.updateClaimStatusDenied;
        settings.dataVersion = s_.dataVersion;
        // The 835 list's row is marked applied by the posting itself, in its turn (never with a chart prefix).
        settings.marksApplied = !s_.setup.useChartPrefix;
        if (!header.insuranceCode.isEmpty()) {
            InsuranceOptionsTable options(s_.own);
            options.createMissing();
            settings.options = options.ensure(header.insuranceCode).forPosting();
        }
        cxGrid1->setEnabled(false);
        result = posting::EraPosting(s_.work, s_.listing, s_.practice, s_.clock).post(settings, s_.progress);
        // The same payment came in another EOB whose posting was undone: posted only when the user agrees.
        if (result.needsConfirmation && s_.prompter.askYesNo(result.stopMessage, platform::Prompter::Answer::No)) {
            settings.duplicateConfirmed = true;
            result = posting::EraPosting(s_.work, s_.listing, s_.practice, s_.clock).post(settings, s_.progress);
        }
    } catch (const platform::db::Error &e) {
        cxGrid1->setEnabled(true);
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
        return;
    }
    cxGrid1->setEnabled(true);
    if (result.needsConfirmation)
        return;
    if (result.duplicate) {
        s_.prompter.showMessage(result.stopMessage, platform::Prompter::Icon::Warning);
        return;
    }
    if (result.stopMessage == QLatin1String("Unable to post EOB, Insurance Company Unknown")) {
        s_.prompter.showMessage(result.stopMessage);
        return;
    }
    // The review went out of date (a posting undone since): Post waits for a new one.
    if (result.reviewOutOfDate)
        setPostable(false);
    setWindowTitle(QStringLiteral("835 Autopost... Completed in ")
                   + QTime(0, 0).addMSecs(int(timer.elapsed())).toString(QStringLiteral("hh:mm:ss")));
    fill();
    if (!result.applied()) {
        s_.prompter.showMessage(result.summary() + QLatin1Char('\n') + (result.messages + result.notPosted).join(QLatin1Char('\n')),
                                platform::Prompter::Icon::Warning);
        return;
    }
    // Money left for the clerk to enter by hand is said first, so that nothing reads as done while it waits.
    tell((result.leavesMoneyToEnter() ? QStringList{result.summary()} : QStringList()) + result.messages + result.notPosted);
    if (s_.printPostingReport)
        s_.printPostingReport(EraClaimFilter::all(), cxDateEdit1->date());
    // Shown, the window stays open on what the posting did, so closing the report leaves the user
    // here; it ends Applied however it closes. Posted without being shown, it ends now.
    applied_ = true;
    setPostable(false);
    if (!isVisible())
        done(Applied);
}

void Tfrm835Autopost::tbPrintClick()
{
    s_.printPostingReport(EraClaimFilter::all(), cxDateEdit1->date());
}

void Tfrm835Autopost::ToolButton4Click()
{
    s_.printPostingReport(EraClaimFilter::postable(), cxDateEdit1->date());
}

void Tfrm835Autopost::ToolButton5Click()
{
    s_.printPostingReport(EraClaimFilter::notPostable(), cxDateEdit1->date());
}

void Tfrm835Autopost::PrintEOBforthisClaim1Click()
{
    QTreeWidgetItem *item = cxGrid1->currentItem();
    while (item && item->parent())
        item = item->parent();
    cxGrid1->collapseAll();
    if (item)
        s_.printEob(EraClaimFilter::account(item->text(0)));
}

void Tfrm835Autopost::ToolButton2Click()
{
    int chosen = Tfrm835Adjs::Cancelled;
    try {
        if (s_.showAdjustments) {
            chosen = s_.showAdjustments();
        } else {
            const QString insurance = posting::PostingWorkStore(s_.work).header().insuranceCode;
            chosen = openEraAdjustmentList(this, {s_.work, s_.own, s_.practice}, insurance, s_.prompter);
            if ((chosen == Tfrm835Adjs::Review || chosen == Tfrm835Adjs::ReviewAndPost) && s_.review)
                s_.review();
        }
        fill();
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
        return;
    }
    if (chosen != Tfrm835Adjs::Review && chosen != Tfrm835Adjs::ReviewAndPost)
        return;
    setPostable(true);
    if (chosen == Tfrm835Adjs::ReviewAndPost)
        tbPostClick();
}

void Tfrm835Autopost::ToolButton3Click()
{
    if (!s_.prompter.askYesNo(QStringLiteral("Do you want to undo this 835?"), platform::Prompter::Answer::No))
        return;
    posting::UndoResult undo;
    QSet<QPair<QString, QString>> before;
    try {
        before = postedLines(s_.work);
        undo = posting::EraPostingUndo(s_.work, s_.listing, s_.practice, &s_.clock).undo(s_.progress);
    } catch (const platform::db::Error &e) {
        applied_ = false;   // what was undone before the error stays undone
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
        fill();
        return;
    }
    // The window stays open on what the undo left, with a summary of what it took back: the undone
    // lines are no longer marked to post, so Post waits for a new review.
    QSet<QPair<QString, QString>> after;
    try {
        after = fill();
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
    }
    setPostable(false);
    if (undo.busy || !undo.keptApart.isEmpty()) {
        tell(undo.messages);
        return;
    }
    applied_ = false;
    s_.prompter.showMessage(undoSummary(before, after, undo.messages));
}

QString Tfrm835Autopost::undoSummary(const QSet<QPair<QString, QString>> &before,
                                     const QSet<QPair<QString, QString>> &after, const QStringList &messages)
{
    QStringList lines;
    if (before.isEmpty()) {
        lines << QStringLiteral("Nothing of this 835 was posted, so nothing was undone.");
    } else {
        QSet<QString> claims;
        int undone = 0;
        for (const QPair<QString, QString> &line : before) {
            if (!after.contains(line)) {
                ++undone;
                claims.insert(line.first);
            }
        }
        lines << QStringLiteral("Undo complete: the payments and adjustments of %1 service line(s) of %2 claim(s) were "
                                "taken out of the practice database.")
                     .arg(undone)
                     .arg(claims.size());
        if (after.isEmpty())
            lines << QStringLiteral("Nothing of this 835 is posted now, and the 835 list no longer shows it as applied.");
        else
            lines << QStringLiteral("%1 service line(s) stay posted.").arg(after.size());
    }
    lines << messages;
    lines << QStringLiteral("To post it again, choose Review Adjustments (Alt+P, then R), then Post.");
    return lines.join(QLatin1Char('\n'));
}

void Tfrm835Autopost::setPostable(bool postable)
{
    Post1->setEnabled(postable);
    const QString hint = postable ? QStringLiteral("Post Payments and Adjustments")
                                  : QStringLiteral("Choose Review Adjustments (Alt+P, then R) first: Post posts what a "
                                                   "review marked.");
    Post1->setToolTip(hint);
    Post1->setStatusTip(hint);
}

void Tfrm835Autopost::escape()
{
    // Escape never throws a review away unasked: with one waiting to be posted, the user decides.
    if (Post1->isEnabled()
        && !s_.prompter.askYesNo(QStringLiteral("The review of this 835 has not been posted. Close the window anyway? "
                                                "Posting it later takes a new review."),
                                                platform::Prompter::Answer::No))
        return;
    ToolButton1Click();
}

void Tfrm835Autopost::ToolButton1Click()
{
    reject();
}

void Tfrm835Autopost::done(int result)
{
    QDialog::done(applied_ && result == Closed ? Applied : result);
}

void Tfrm835Autopost::CollapseAllLevelsClick()
{
    cxGrid1->collapseAll();
}

void Tfrm835Autopost::DeleteDepositReference1Click()
{
    try {
        posting::PostingWorkStore(s_.work).setDepositId(0);
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
    }
    edtDepositID->setText(QStringLiteral("0"));
}

int openEraPosting(QWidget *parent, Tfrm835Autopost::Services services, bool reviewed, bool postAtOnce)
{
    Tfrm835Autopost window(services, parent);
    if (services.setup.defaultDateIsPaymentDate) {
        const QDate paid = posting::PostingWorkStore(services.work).header().paymentDate;
        if (paid.isValid())
            window.cxDateEdit1->setDate(paid);
    }
    window.setPostable(reviewed);
    if (postAtOnce) {
        window.tbPostClick();
        return window.result();
    }
    window.setWindowState(Qt::WindowMaximized);
    return window.exec();
}
