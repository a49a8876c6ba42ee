/*
 * Shows a reviewed remittance as linked grids and runs the review behind them. load() reads the
 * whole tree into grid_; after that the current row drives the display, a claim filling the lines
 * and a line filling the adjustments and remarks. Row numbers are used directly as indexes into
 * grid_, so sorting a grid would break the link. openEraReview sets the carrier, runs the review
 * if asked, and opens the window unless the carrier is refused or the choice is to post.
 */
#include "remittance/review/windows/Tfrm835Review.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QTableView *makeGrid(QWidget *parent, const QString &name, QStandardItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    return view;
}

// clear() removes the headings along with the rows, so they are set again each time, even for an
// empty list. It also resets the model, which leaves the view without a current row.
void fill(QStandardItemModel *model, const QStringList &columns, const std::vector<QStringList> &rows)
{
    model->clear();
    model->setHorizontalHeaderLabels(columns);
    for (const QStringList &values : rows) {
        QList<QStandardItem *> items;
        for (const QString &v : values)
            items << new QStandardItem(v);
        model->appendRow(items);
    }
}

QToolButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    return button;
}

}  // namespace

Tfrm835Review::Tfrm835Review(QWidget *parent, const EraReviewSession &session)
    : QDialog(parent), session_(session), claims_(new QStandardItemModel(this)), lines_(new QStandardItemModel(this)),
      adjustments_(new QStandardItemModel(this)), remarks_(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frm835Review"));
    setWindowTitle(QStringLiteral("835 Review"));
    ToolButton2 = makeButton(this, QStringLiteral("ToolButton2"), QStringLiteral("Review Adjustments"));
    ToolButton1 = makeButton(this, QStringLiteral("ToolButton1"), QStringLiteral("Exit"));
    grdClaims = makeGrid(this, QStringLiteral("grdClaims"), claims_);
    grdLines = makeGrid(this, QStringLiteral("grdLines"), lines_);
    pcDetail = new QTabWidget(this);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    grdAdjustments = makeGrid(pcDetail, QStringLiteral("grdAdjustments"), adjustments_);
    grdRemarks = makeGrid(pcDetail, QStringLiteral("grdRemarks"), remarks_);
    // showLine shows and hides these tabs by index, adjustments 0 and remarks 1, so the order of
    // the two calls matters.
    pcDetail->addTab(grdAdjustments, QStringLiteral("Adjustment Reasons"));
    pcDetail->addTab(grdRemarks, QStringLiteral("Remark Codes"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(ToolButton2);
    tools->addWidget(ToolButton1);
    tools->addStretch();
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(grdClaims);
    splitter->addWidget(grdLines);
    splitter->addWidget(pcDetail);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter);

    connect(ToolButton2, &QToolButton::clicked, this, &Tfrm835Review::ToolButton2Click);
    connect(ToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    // setModel gives a view a new selection model, so this has to come after makeGrid; fill()
    // keeps the model and with it the connection. An invalid index has row -1, which showClaim
    // takes as no claim.
    connect(grdClaims->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showClaim(current.row()); });
    connect(grdLines->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showLine(current.row()); });
}

void Tfrm835Review::load()
{
    try {
        grid_ = EraReviewGridStore(session_.work).read();
    } catch (const std::exception &e) {
        // Drops the tree of an earlier load, so that a failed read leaves empty grids and not old
        // rows.
        grid_ = {};
        session_.prompter.showMessage(QString::fromUtf8(e.what()), platform::Prompter::Icon::Error);
    }
    std::vector<QStringList> rows;
    for (const EraReviewGrid::Claim &c : grid_.claims)
        rows.push_back(c.values);
    fill(claims_, EraReviewGrid::claimColumns(), rows);
    // A model reset clears the current row without a signal, so the lower grids are emptied by
    // hand. Selecting row 0 afterwards does signal and fills them through showClaim(0) and, if the
    // claim has lines, showLine(0).
    showClaim(-1);
    if (!grid_.claims.empty())
        grdClaims->setCurrentIndex(claims_->index(0, 0));
}

void Tfrm835Review::showClaim(int row)
{
    std::vector<QStringList> rows;
    if (row >= 0 && std::size_t(row) < grid_.claims.size()) {
        for (const EraReviewGrid::Line &l : grid_.claims[std::size_t(row)].lines)
            rows.push_back(l.values);
    }
    fill(lines_, EraReviewGrid::lineColumns(), rows);
    // Needed for a claim without lines, which would otherwise leave the previous claim's
    // adjustments and remarks on display.
    showLine(-1);
    if (!rows.empty())
        grdLines->setCurrentIndex(lines_->index(0, 0));
}

void Tfrm835Review::showLine(int row)
{
    // When a row change in the claims grid leads here, its current index is already the new claim.
    const int claim = grdClaims->currentIndex().row();
    const EraReviewGrid::Line *line = nullptr;
    if (claim >= 0 && std::size_t(claim) < grid_.claims.size() && row >= 0
        && std::size_t(row) < grid_.claims[std::size_t(claim)].lines.size())
        line = &grid_.claims[std::size_t(claim)].lines[std::size_t(row)];
    fill(adjustments_, EraReviewGrid::adjustmentColumns(), line ? line->adjustments : std::vector<QStringList>{});
    fill(remarks_, EraReviewGrid::remarkColumns(), line ? line->remarks : std::vector<QStringList>{});
    // A tab without rows is not shown.
    pcDetail->setTabVisible(0, adjustments_->rowCount() > 0);
    pcDetail->setTabVisible(1, remarks_->rowCount() > 0);
}

void Tfrm835Review::ToolButton2Click()
{
    EraReview review({session_.work, session_.own, session_.practice}, session_.options);
    try {
        const EraReview::Outcome outcome = review.showAdjustments(false, session_.adjustmentList, session_.progress);
        if (!outcome.message.isEmpty())
            session_.prompter.showMessage(outcome.message);
    } catch (const std::exception &e) {
        session_.prompter.showMessage(QString::fromUtf8(e.what()), platform::Prompter::Icon::Error);
    }
    // Runs after a failure too, so the grids show what the work tables hold now.
    load();
}

// The result stays Cancel unless the outcome says it was reviewed, so a refused carrier, an
// exception or applyReview being false all return it. After an exception the window still opens on
// what is stored.
EraReview::Choice openEraReview(QWidget *parent, const EraReviewSession &session, const QString &insuranceCode,
                                bool applyReview)
{
    EraReview review({session.work, session.own, session.practice}, session.options);
    EraReview::Choice choice = EraReview::Choice::Cancel;
    try {
        const QString refused = review.useCarrier(insuranceCode);
        if (!refused.isEmpty()) {
            session.prompter.showMessage(refused);
            return choice;
        }
        if (applyReview) {
            // The first argument reverses the session's setting: with showAdjustmentList on it is
            // false, the value the window's own button passes.
            const EraReview::Outcome outcome =
                review.showAdjustments(!session.showAdjustmentList, session.adjustmentList, session.progress);
            if (!outcome.message.isEmpty())
                session.prompter.showMessage(outcome.message);
            if (outcome.reviewed)
                choice = outcome.choice;
        }
    } catch (const std::exception &e) {
        session.prompter.showMessage(QString::fromUtf8(e.what()), platform::Prompter::Icon::Error);
    }
    // This choice goes straight back to the caller; any other, Cancel included, is returned once
    // the window closes.
    if (choice == EraReview::Choice::ReviewAndPost)
        return choice;
    Tfrm835Review window(parent, session);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.load();
    window.exec();
    return choice;
}
