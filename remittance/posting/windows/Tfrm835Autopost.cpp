#include "remittance/posting/windows/Tfrm835Autopost.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/widgets/GridColumns.h"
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
#include <QPalette>
#include <QSet>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QToolButton *button(QToolBar *bar, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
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
    auto *bar = new QToolBar(this);
    tbPost = button(bar, "tbPost", QStringLiteral("Post"), QStringLiteral("Post Payments and Adjustments"));
    ToolButton2 = button(bar, "ToolButton2", QStringLiteral("Review"), QStringLiteral("Review Adjustments"));
    tbPrint = button(bar, "tbPrint", QStringLiteral("Print"), QStringLiteral("Print Posting Report"));
    ToolButton4 = button(bar, "ToolButton4", QStringLiteral("Posted"), QStringLiteral("Print Posting Report with only posted items"));
    ToolButton5 = button(bar, "ToolButton5", QStringLiteral("Not posted"), QStringLiteral("Print Posting Report with only non-posted items"));
    ToolButton3 = button(bar, "ToolButton3", QStringLiteral("Remove"), QStringLiteral("Remove Posted Payments and Adjustments"));
    ToolButton1 = button(bar, "ToolButton1", QStringLiteral("Exit"), QStringLiteral("Exit"));
    tbPost->setEnabled(false);
    for (QToolButton *b : {tbPrint, ToolButton4, ToolButton5})
        b->setEnabled(bool(s_.printPostingReport));

    cxDateEdit1 = new QDateEdit(s_.clock.today());
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setCalendarPopup(true);
    edtDepositID = new QLineEdit;
    edtDepositID->setObjectName(QStringLiteral("edtDepositID"));
    edtDepositID->setReadOnly(true);
    edtDepositID->setContextMenuPolicy(Qt::ActionsContextMenu);
    DeleteDepositReference1 = new QAction(QStringLiteral("Delete Deposit Reference"), edtDepositID);
    DeleteDepositReference1->setObjectName(QStringLiteral("DeleteDepositReference1"));
    edtDepositID->addAction(DeleteDepositReference1);
    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Payment Date")));
    panel->addWidget(cxDateEdit1);
    auto *depositLabel = new QLabel(QStringLiteral("Deposit ID"));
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
    CollapseAllLevels = new QAction(QStringLiteral("Collapse All Levels"), cxGrid1);
    CollapseAllLevels->setObjectName(QStringLiteral("CollapseAllLevels"));
    PrintEOBforthisClaim1 = new QAction(QStringLiteral("Print EOB for this Claim"), cxGrid1);
    PrintEOBforthisClaim1->setObjectName(QStringLiteral("PrintEOBforthisClaim1"));
    PrintEOBforthisClaim1->setEnabled(bool(s_.printEob));
    cxGrid1->addAction(CollapseAllLevels);
    cxGrid1->addAction(PrintEOBforthisClaim1);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(panel);
    layout->addWidget(cxGrid1);

    connect(tbPost, &QToolButton::clicked, this, &Tfrm835Autopost::tbPostClick);
    connect(ToolButton2, &QToolButton::clicked, this, &Tfrm835Autopost::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &Tfrm835Autopost::ToolButton3Click);
    connect(tbPrint, &QToolButton::clicked, this, &Tfrm835Autopost::tbPrintClick);
    connect(ToolButton4, &QToolButton::clicked, this, &Tfrm835Autopost::ToolButton4Click);
    connect(ToolButton5, &QToolButton::clicked, this, &Tfrm835Autopost::ToolButton5Click);
    connect(PrintEOBforthisClaim1, &QAction::triggered, this, &Tfrm835Autopost::PrintEOBforthisClaim1Click);
    connect(ToolButton1, &QToolButton::clicked, this, &Tfrm835Autopost::ToolButton1Click);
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

void Tfrm835Autopost::fill()
{
    const EraWorkHeader header = posting::PostingWorkStore(s_.work).header();
    edtDepositID->setText(QString::number(header.depositId));
    cxGrid1->clear();
    const EraReviewGrid grid = postingState(EraReviewGridStore(s_.work).read(), postedLines(s_.work));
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
        if (!header.insuranceCode.isEmpty()) {
            InsuranceOptionsTable options(s_.own);
            options.createMissing();
            settings.options = options.ensure(header.insuranceCode).forPosting();
        }
        cxGrid1->setEnabled(false);
        result = posting::EraPosting(s_.work, s_.listing, s_.practice, s_.clock).post(settings, s_.progress);
        // The same payment came in another EOB whose posting was undone: posted only when the user agrees.
        if (result.needsConfirmation && s_.prompter.askYesNo(result.stopMessage)) {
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
    setWindowTitle(QStringLiteral("835 Autopost... Completed in ")
                   + QTime(0, 0).addMSecs(int(timer.elapsed())).toString(QStringLiteral("hh:mm:ss")));
    fill();
    if (!result.applied()) {
        s_.prompter.showMessage(result.summary() + QLatin1Char('\n') + (result.messages + result.notPosted).join(QLatin1Char('\n')),
                                platform::Prompter::Icon::Warning);
        return;
    }
    tell(result.messages + result.notPosted);
    if (s_.printPostingReport)
        s_.printPostingReport(EraClaimFilter::all());
    done(Applied);
}

void Tfrm835Autopost::tbPrintClick()
{
    s_.printPostingReport(EraClaimFilter::all());
}

void Tfrm835Autopost::ToolButton4Click()
{
    s_.printPostingReport(EraClaimFilter::postable());
}

void Tfrm835Autopost::ToolButton5Click()
{
    s_.printPostingReport(EraClaimFilter::notPostable());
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
    tbPost->setEnabled(true);
    if (chosen == Tfrm835Adjs::ReviewAndPost)
        tbPostClick();
}

void Tfrm835Autopost::ToolButton3Click()
{
    if (!s_.prompter.askYesNo(QStringLiteral("Do you want to undo this 835?")))
        return;
    try {
        const posting::UndoResult undo = posting::EraPostingUndo(s_.work, s_.listing, s_.practice, &s_.clock).undo(s_.progress);
        tell(undo.messages);
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
        fill();
        return;
    }
    reject();
}

void Tfrm835Autopost::ToolButton1Click()
{
    reject();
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
    window.tbPost->setEnabled(reviewed);
    if (postAtOnce) {
        window.tbPostClick();
        return window.result();
    }
    window.setWindowState(Qt::WindowMaximized);
    return window.exec();
}
