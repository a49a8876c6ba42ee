/*
 * Lets the user edit one remittance's posting rules on a working copy, contents_, which the
 * constructor loads and the controls are filled from. The two rule grids map row by row to the
 * vectors in contents_; below each, a one-row grid shows the saved default behind the current rule
 * and is written back whenever another row becomes current. Both Continue buttons go through
 * finish(), which first collects the controls into contents_ with keep(), then hands it to the
 * list for storing, and closes only when that succeeded. Cancel goes straight to QDialog::reject,
 * so contents_ is dropped.
 */
#include "remittance/setup/windows/Tfrm835Adjs.h"

#include "platform/Prompter.h"
#include "remittance/setup/windows/GridCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match gridcells::adjustmentRuleCaptions() with "Description" appended, because
// headers are set by position: AdjNote is 7 and the eighth caption is StatementNote,
// AdjDescription is 8. A column added in one place must be added in the other.
enum AdjustmentColumn { AdjGroup, AdjReason, AdjCode, AdjApply, AdjSecondary, AdjZero, AdjReversal, AdjNote, AdjDescription, AdjColumns };
// Follows gridcells::remarkRuleCaptions() plus "Description" in the same way.
enum RemarkColumn { RemCode, RemZero, RemNote, RemDescription, RemColumns };

// The entry's data holds the bare code and its text the code with the description, so callers read
// currentData(), not currentText(). A stored code missing from the list is appended, which lets
// keep() return it unchanged; an empty one selects the blank first entry.
QComboBox *codeBox(QWidget *parent, const char *name, const std::vector<CodeChoice> &codes, const QString &current)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(QString(), QString());
    for (const CodeChoice &c : codes)
        box->addItem(c.code + QStringLiteral(" - ") + c.description, c.code);
    if (!current.isEmpty() && box->findData(current) < 0)
        box->addItem(current, current);
    box->setCurrentIndex(box->findData(current));
    return box;
}

QTableWidget *grid(const char *name, const QStringList &headers)
{
    // The column count comes from the captions, so the enum values above must stay below their
    // number.
    auto *g = new QTableWidget(0, int(headers.size()));
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

// Serves both the rule grid and the one-row default grid. Only the code, the check boxes and the
// statement note can be changed; group and reason are the row's key and stay read-only. With
// described false the description cell is left empty, since defaults carry none.
void fillAdjustment(QTableWidget *g, int r, const AdjustmentRuleRow &row, const std::vector<CodeChoice> &codes, bool described)
{
    gridcells::text(g, r, AdjGroup, row.groupCode);
    gridcells::text(g, r, AdjReason, row.reasonCode);
    gridcells::codes(g, r, AdjCode, codes, row.adjustmentCode);
    gridcells::check(g, r, AdjApply, row.apply);
    gridcells::check(g, r, AdjSecondary, row.applySecondary);
    gridcells::check(g, r, AdjZero, row.applyZeroPayment);
    gridcells::check(g, r, AdjReversal, row.applyReversal);
    gridcells::text(g, r, AdjNote, row.statementNote, true);
    gridcells::text(g, r, AdjDescription, described ? row.description : QString());
}

// Updates the row in place and touches only what the grid can edit. The key fields, the
// description and applyTertiary, which has no column, therefore keep their loaded values and go
// back to the store with the row.
void readAdjustment(const QTableWidget *g, int r, AdjustmentRuleRow &row)
{
    row.adjustmentCode = gridcells::chosen(g, r, AdjCode);
    row.apply = gridcells::checked(g, r, AdjApply);
    row.applySecondary = gridcells::checked(g, r, AdjSecondary);
    row.applyZeroPayment = gridcells::checked(g, r, AdjZero);
    row.applyReversal = gridcells::checked(g, r, AdjReversal);
    row.statementNote = gridcells::text(g, r, AdjNote);
}

void fillRemark(QTableWidget *g, int r, const RemarkRuleRow &row, bool described)
{
    gridcells::text(g, r, RemCode, row.remarkCode);
    gridcells::check(g, r, RemZero, row.applyZeroPayment);
    gridcells::text(g, r, RemNote, row.statementNote, true);
    gridcells::text(g, r, RemDescription, described ? row.description : QString());
}

// The remark code, qualifier and carrier are left as loaded, so the row can still be found by its
// key when it is saved.
void readRemark(const QTableWidget *g, int r, RemarkRuleRow &row)
{
    row.applyZeroPayment = gridcells::checked(g, r, RemZero);
    row.statementNote = gridcells::text(g, r, RemNote);
}

}  // namespace

Tfrm835Adjs::Tfrm835Adjs(EraAdjustmentList &list, platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), list_(list), prompter_(prompter)
{
    setObjectName(QStringLiteral("frm835Adjs"));
    setWindowTitle(QStringLiteral("ERA Autopost Adjustment List"));
    // A database error thrown here leaves the constructor and is reported by
    // openEraAdjustmentList, so no half-filled window is shown.
    contents_ = list_.load();
    // The two grids offer different lists: the remittance's rules take their codes from
    // adjustmentCodes(), the saved defaults from codes() with a fixed set of types.
    ruleCodes_ = list_.adjustmentCodes();
    defaultCodes_ = list_.codes(QStringLiteral("PTUV"));
    const CarrierDefaultCodes &c = contents_.carrier;

    lblInsurance = new QLabel(QStringLiteral("Insurance ") + c.insuranceCode + QLatin1Char(' ') + c.name);
    lblInsurance->setObjectName(QStringLiteral("lblInsurance"));
    lcbPayment = codeBox(this, "lcbPayment", list_.codes(QStringLiteral("I")), c.payment);
    lcbAdjustment = codeBox(this, "lcbAdjustment", list_.codes(QStringLiteral("T")), c.writeOff);
    lcbAdjustmentTakeback = codeBox(this, "lcbAdjustmentTakeback", list_.codes(QStringLiteral("V")), c.takeBack);
    lcbDeductible = codeBox(this, "lcbDeductible", list_.codes(QStringLiteral("P")), c.deductible);
    lcbWithhold = codeBox(this, "lcbWithhold", list_.codes(QStringLiteral("U")), c.withhold);
    lcbPaymentTakeback = codeBox(this, "lcbPaymentTakeback", list_.codes(QStringLiteral("V")), contents_.options.paymentTakebackCode);
    // These two boxes are never shown here, but they are still filled and read back by keep(), so
    // the carrier's deductible and withhold codes pass through unchanged. Removing them means
    // removing their lines in keep() as well.
    lcbDeductible->setVisible(false);
    lcbWithhold->setVisible(false);
    const InsuranceOptions &o = contents_.options;
    cbApply1Cent = new QCheckBox(QStringLiteral("Apply &1 cent adjustments and zero payments to 1 cent charges."));
    cbApplyReversals = new QCheckBox(QStringLiteral("Apply Re&versals"));
    cbModifyCrossover = new QCheckBox(QStringLiteral("&Modify Crossover Status."));
    cbAlternativeLookup = new QCheckBox(QStringLiteral("&Use Alternative Lookup to find charges."));
    cbApply1Cent->setChecked(o.apply1CentCharges);
    cbApplyReversals->setChecked(o.applyReversals);
    cbModifyCrossover->setChecked(o.modifyCrossOverStatus);
    cbAlternativeLookup->setChecked(o.useAlternativeLookup);
    cbApply1Cent->setObjectName(QStringLiteral("cbApply1Cent"));
    cbApplyReversals->setObjectName(QStringLiteral("cbApplyReversals"));
    cbModifyCrossover->setObjectName(QStringLiteral("cbModifyCrossover"));
    cbAlternativeLookup->setObjectName(QStringLiteral("cbAlternativeLookup"));
    cbWhenCredit = new QComboBox;
    cbWhenCredit->setObjectName(QStringLiteral("cbWhenCredit"));
    for (const char *choice : InsuranceOptionsTable::CreditChoices)
        cbWhenCredit->addItem(QString::fromLatin1(choice));
    // In a box that is not editable, setCurrentText() selects a matching entry and otherwise
    // changes nothing. A stored text outside CreditChoices thus leaves the first entry selected,
    // and keep() takes that one over.
    cbWhenCredit->setCurrentText(o.whenAdjustmentCausesCredit);

    auto *top = new QFormLayout;
    top->addRow(lblInsurance);
    // addRow() with a text makes a label whose buddy is the field, which is what makes the marked
    // letter jump to the box. New letters must not clash with those of the check boxes, tabs and
    // buttons.
    top->addRow(QStringLiteral("Pa&yment"), lcbPayment);
    top->addRow(QStringLiteral("&Adjustment"), lcbAdjustment);
    top->addRow(QStringLiteral("Adjustment &Takeback"), lcbAdjustmentTakeback);
    top->addRow(QStringLiteral("Payment Take&back"), lcbPaymentTakeback);
    top->addRow(lcbDeductible);
    top->addRow(lcbWithhold);
    for (QCheckBox *box : {cbApply1Cent, cbApplyReversals, cbModifyCrossover, cbAlternativeLookup})
        top->addRow(box);
    top->addRow(QStringLiteral("&When Adjustment Causes a Credit."), cbWhenCredit);

    const QStringList adjustmentCaptions = gridcells::adjustmentRuleCaptions() << QStringLiteral("Description");
    const QStringList remarkCaptions = gridcells::remarkRuleCaptions() << QStringLiteral("Description");
    grdAdjustments = grid("grdAdjustments", adjustmentCaptions);
    grdAdjustmentDefault = grid("grdAdjustmentDefault", adjustmentCaptions);
    grdRemarks = grid("grdRemarks", remarkCaptions);
    grdRemarkDefault = grid("grdRemarkDefault", remarkCaptions);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each tab's letter shows its rules; the label's letter goes to the saved default rule below them.
    auto tab = [&](QTableWidget *rules, QTableWidget *defaults, const QString &caption, const QString &defaultCaption) {
        auto *page = new QWidget;
        auto *l = new QVBoxLayout(page);
        l->addWidget(rules, 3);
        auto *label = new QLabel(defaultCaption);
        label->setBuddy(defaults);
        l->addWidget(label);
        l->addWidget(defaults, 1);
        PageControl1->addTab(page, caption);
    };
    tab(grdAdjustments, grdAdjustmentDefault, QStringLiteral("Adjustment C&odes"), QStringLiteral("Saved &default rule"));
    tab(grdRemarks, grdRemarkDefault, QStringLiteral("R&emark Codes"), QStringLiteral("Saved de&fault rule"));

    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnReview = new QPushButton(QStringLiteral("Continue and &Review"));
    btnPost = new QPushButton(QStringLiteral("Continue and &Post"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnReview->setObjectName(QStringLiteral("btnReview"));
    btnPost->setObjectName(QStringLiteral("btnPost"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnCancel, btnReview, btnPost})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnReview, &QPushButton::clicked, this, &Tfrm835Adjs::btnReviewClick);
    connect(btnPost, &QPushButton::clicked, this, &Tfrm835Adjs::btnPostClick);
    // The signal also fires when only the column changes. The default row is then read back and
    // rebuilt from contents_, so edits made in it survive.
    connect(grdAdjustments, &QTableWidget::currentCellChanged, this, [this](int row) { showAdjustmentDefault(row); });
    connect(grdRemarks, &QTableWidget::currentCellChanged, this, [this](int row) { showRemarkDefault(row); });
    // Runs last because it needs the grids, the loaded contents and both code lists.
    fill();
}

// Puts entry r of each vector into grid row r. The grids are not sortable, and keep() relies on
// that: a moved row would be read back into another rule.
void Tfrm835Adjs::fill()
{
    grdAdjustments->setRowCount(int(contents_.adjustments.size()));
    for (int r = 0; r < int(contents_.adjustments.size()); ++r)
        fillAdjustment(grdAdjustments, r, contents_.adjustments[std::size_t(r)], ruleCodes_, true);
    grdRemarks->setRowCount(int(contents_.remarks.size()));
    for (int r = 0; r < int(contents_.remarks.size()); ++r)
        fillRemark(grdRemarks, r, contents_.remarks[std::size_t(r)], true);
    // Filling the rows makes no cell current, so the first rule's default is shown explicitly; -1
    // stands for no rule at all and leaves the default grid empty.
    showAdjustmentDefault(contents_.adjustments.empty() ? -1 : 0);
    showRemarkDefault(contents_.remarks.empty() ? -1 : 0);
}

// Switches the default grid to the rule in the given row. Entry n of adjustmentDefaults belongs to
// entry n of adjustments and is empty when nothing is saved for that rule. Going from row 0 to row
// 2 first reads the grid back into default 0, then shows default 2; if default 2 is empty, the
// grid stays empty and adjustmentShown_ stays -1, so the next call has nothing to read back.
void Tfrm835Adjs::showAdjustmentDefault(int row)
{
    if (adjustmentShown_ >= 0 && grdAdjustmentDefault->rowCount() == 1)
        readAdjustment(grdAdjustmentDefault, 0, *contents_.adjustmentDefaults[std::size_t(adjustmentShown_)]);
    // Must follow the read-back, which needs the old index and the old cells. Clearing the rows
    // also deletes the drop-down of the former default.
    adjustmentShown_ = -1;
    grdAdjustmentDefault->setRowCount(0);
    // The range test comes before the element is looked at, so -1 is a valid way to store pending
    // edits and show nothing.
    if (row < 0 || row >= int(contents_.adjustmentDefaults.size()) || !contents_.adjustmentDefaults[std::size_t(row)])
        return;
    adjustmentShown_ = row;
    grdAdjustmentDefault->setRowCount(1);
    fillAdjustment(grdAdjustmentDefault, 0, *contents_.adjustmentDefaults[std::size_t(row)], defaultCodes_, false);
}

// Works as showAdjustmentDefault does, with remarkShown_ as the index of the default on display.
void Tfrm835Adjs::showRemarkDefault(int row)
{
    if (remarkShown_ >= 0 && grdRemarkDefault->rowCount() == 1)
        readRemark(grdRemarkDefault, 0, *contents_.remarkDefaults[std::size_t(remarkShown_)]);
    remarkShown_ = -1;
    grdRemarkDefault->setRowCount(0);
    if (row < 0 || row >= int(contents_.remarkDefaults.size()) || !contents_.remarkDefaults[std::size_t(row)])
        return;
    remarkShown_ = row;
    grdRemarkDefault->setRowCount(1);
    fillRemark(grdRemarkDefault, 0, *contents_.remarkDefaults[std::size_t(row)], false);
}

// Copies everything on screen into contents_. It can run again after a failed attempt to store,
// because it reads the controls without changing the rule grids.
void Tfrm835Adjs::keep()
{
    // The default on display is otherwise written back only when the current cell changes, so its
    // latest edits would be lost without these two calls.
    showAdjustmentDefault(-1);
    showRemarkDefault(-1);
    for (int r = 0; r < grdAdjustments->rowCount(); ++r)
        readAdjustment(grdAdjustments, r, contents_.adjustments[std::size_t(r)]);
    for (int r = 0; r < grdRemarks->rowCount(); ++r)
        readRemark(grdRemarks, r, contents_.remarks[std::size_t(r)]);
    CarrierDefaultCodes &c = contents_.carrier;
    c.payment = lcbPayment->currentData().toString();
    c.writeOff = lcbAdjustment->currentData().toString();
    c.takeBack = lcbAdjustmentTakeback->currentData().toString();
    c.deductible = lcbDeductible->currentData().toString();
    c.withhold = lcbWithhold->currentData().toString();
    InsuranceOptions &o = contents_.options;
    o.paymentTakebackCode = lcbPaymentTakeback->currentData().toString();
    o.apply1CentCharges = cbApply1Cent->isChecked();
    o.applyReversals = cbApplyReversals->isChecked();
    o.modifyCrossOverStatus = cbModifyCrossover->isChecked();
    o.useAlternativeLookup = cbAlternativeLookup->isChecked();
    o.whenAdjustmentCausesCredit = cbWhenCredit->currentText();
}

// Stores first and closes afterwards. If storing throws, the message is shown and the window stays
// open with the edits in contents_, so the user can try again or cancel.
void Tfrm835Adjs::finish(int result)
{
    keep();
    try {
        list_.finishReview(contents_);
    } catch (const platform::db::Error &e) {
        prompter_.showMessage(e.message(), platform::Prompter::Icon::Error);
        return;
    }
    // Ends exec() with the given value. Review is 10 and ReviewAndPost 11, neither of them
    // QDialog::Accepted (1), so callers must compare with the Result values.
    done(result);
}

void Tfrm835Adjs::btnReviewClick()
{
    finish(Review);
}

void Tfrm835Adjs::btnPostClick()
{
    finish(ReviewAndPost);
}

int openEraAdjustmentList(QWidget *parent, EraAdjustmentList::Connections connections, const QString &insuranceCode,
                          platform::Prompter &prompter)
{
    // Declared before the window, which keeps a reference to it, and so destroyed after it.
    EraAdjustmentList list(connections, insuranceCode);
    try {
        // The try block covers the window's construction, where the contents and code lists are
        // read. An error there gives Cancelled, the same value as the Cancel button, so the caller
        // does not go on to posting.
        Tfrm835Adjs window(list, prompter, parent);
        window.setWindowState(Qt::WindowMaximized);
        return window.exec();
    } catch (const platform::db::Error &e) {
        prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
        return Tfrm835Adjs::Cancelled;
    }
}
