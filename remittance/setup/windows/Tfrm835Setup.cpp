/*
 * Edits two separate stores in one dialog: the general options, kept in a settings file, and the
 * carriers' posting options with their default adjustment rules, kept in database tables. The
 * options are loaded by the constructor, the grids each time the window is shown. The rules grid
 * shows one carrier at a time; rules_ caches the rows of the carriers visited so far, and
 * keepRules() copies the grid into that cache before another carrier is shown or the grids are
 * stored. Save writes both stores, while reject() stores the grids and reloads the options from
 * the file.
 */
#include "remittance/setup/windows/Tfrm835Setup.h"

#include "core/settings/SettingsFiles.h"
#include "platform/Prompter.h"
#include "platform/db/Connection.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/setup/EraSetupTables.h"
#include "remittance/setup/RuleRows.h"
#include "remittance/setup/windows/GridCells.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <typename T>
T *named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The order must match gridcells::insuranceOptionCaptions(), as headers are set by position:
// InsCredit is 4 and the fifth caption is WhenAdjustmentCausesCredit. InsColumns, being last,
// gives the column count of the grid.
enum InsuranceColumn { InsCode, InsTakeback, InsOneCent, InsAlternative, InsCredit, InsCrossover, InsReversals, InsColumns };
// Follows gridcells::adjustmentRuleCaptions(), eight columns with no description.
enum RuleColumn { RuleGroup, RuleReason, RuleCode, RuleApply, RuleSecondary, RuleZero, RuleReversal, RuleNote, RuleColumns };

QStringList creditChoices()
{
    QStringList out;
    for (const char *c : InsuranceOptionsTable::CreditChoices)
        out << QString::fromLatin1(c);
    return out;
}

}  // namespace

Tfrm835Setup::Tfrm835Setup(Services services, QWidget *parent)
    : QDialog(parent), s_(services)
{
    setObjectName(QStringLiteral("frm835Setup"));
    setWindowTitle(QStringLiteral("835 Remittance Application Setup"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");

    auto *options = new QWidget;
    auto *form = new QFormLayout(options);
    cbDefDate = named(new QCheckBox(QStringLiteral("Use Adjudication &date as the default date.")), "cbDefDate");
    cbRecordAdj = named(new QCheckBox(QStringLiteral("&Record Adjustment Reasons for Charges.")), "cbRecordAdj");
    cbUsePrefix = named(new QCheckBox(QStringLiteral("Use Chart &Prefix")), "cbUsePrefix");
    edtPrefix = named(new QLineEdit, "edtPrefix");
    cbUpdateClaimStatusDenied = named(new QCheckBox(QStringLiteral("Change Claim Status for De&nied Claims (Set it to Alert Status)")),
                                      "cbUpdateClaimStatusDenied");
    cbShowAdjustments = named(new QCheckBox(QStringLiteral("S&how adjustments window before applying rules.")), "cbShowAdjustments");
    for (QCheckBox *box : {cbDefDate, cbRecordAdj})
        form->addRow(box);
    auto *prefix = new QHBoxLayout;
    prefix->addWidget(cbUsePrefix);
    auto *prefixLabel = new QLabel(QStringLiteral("Pr&efix"));
    prefixLabel->setBuddy(edtPrefix);
    prefix->addWidget(prefixLabel);
    prefix->addWidget(edtPrefix);
    form->addRow(prefix);
    form->addRow(cbUpdateClaimStatusDenied);
    form->addRow(cbShowAdjustments);
    // Each entry pairs the address of a member pointer with its object name and caption, so the
    // loop can create the field and assign the member. The four members are unset until the loop
    // has run, and the lines below that use edtCOAdj and edtPRAdj depend on that.
    const std::pair<QLineEdit **, std::pair<const char *, const char *>> legacy[] = {
        {&edtCOAdj, {"edtCOAdj", "Contractual Obligation (CO) Adjustments"}},
        {&edtPRAdj, {"edtPRAdj", "Patient Responsibility (PR) Adjustments "}},
        {&edtPIAdj, {"edtPIAdj", "Payer Initiated (PI) Adjustments "}},
        {&edtOAAdj, {"edtOAAdj", "Other (OA) Adjustments"}},
    };
    for (const auto &[edit, names] : legacy) {
        *edit = named(new QLineEdit, names.first);
        (*edit)->setEnabled(false);
        (*edit)->setVisible(false);
        auto *label = new QLabel(QString::fromLatin1(names.second));
        label->setVisible(false);
        // Field and label go into one list, so ShowHideLegacyCodesClick switches them together.
        legacy_.insert(legacy_.end(), {*edit, label});
        form->addRow(label, *edit);
    }
    edtCOAdj->setMaxLength(60);
    edtPRAdj->setMaxLength(60);
    edtCOAdj->setToolTip(QStringLiteral("42 is an Allowed Amount Adjustment "));
    edtPRAdj->setToolTip(QStringLiteral("1 is a Deductible Adjustment (Deductibles will be entered with a zero amount). 2 is a "
                                        "coinsurance Adjustment, it will not be applied unless you opt to Write off adjustments 1,2,3."));
    // With this policy Qt builds the page's context menu from the actions added to it, so no menu
    // code is needed.
    options->setContextMenuPolicy(Qt::ActionsContextMenu);
    ShowHideLegacyCodes = named(new QAction(QStringLiteral("Show/Hide Legacy Adjustment Codes"), this), "ShowHideLegacyCodes");
    options->addAction(ShowHideLegacyCodes);
    PageControl1->addTab(options, QStringLiteral("&Options"));

    auto *adjustments = new QWidget;
    auto *grids = new QVBoxLayout(adjustments);
    grdInsurance = named(new QTableWidget(0, InsColumns), "grdInsurance");
    grdInsurance->setHorizontalHeaderLabels(gridcells::insuranceOptionCaptions());
    grdRules = named(new QTableWidget(0, RuleColumns), "grdRules");
    grdRules->setHorizontalHeaderLabels(gridcells::adjustmentRuleCaptions());
    for (QTableWidget *grid : {grdInsurance, grdRules})
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Each grid has a letter of its own: the tab's letter shows the page, these go into the grids.
    auto *insuranceLabel = new QLabel(QStringLiteral("&Insurance carriers' posting options"));
    insuranceLabel->setBuddy(grdInsurance);
    auto *rulesLabel = new QLabel(QStringLiteral("Default adjustment ru&les of the carrier"));
    rulesLabel->setBuddy(grdRules);
    grids->addWidget(insuranceLabel);
    grids->addWidget(grdInsurance);
    grids->addWidget(rulesLabel);
    grids->addWidget(grdRules);
    PageControl1->addTab(adjustments, QStringLiteral("&Adjustments"));

    btnSave = named(new QPushButton(QStringLiteral("&Save")), "btnSave");
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &Tfrm835Setup::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &Tfrm835Setup::btnCancelClick);
    // clicked is sent for the user's clicks, not for setChecked(), which is why showOptions sets
    // the state of the prefix field itself.
    connect(cbUsePrefix, &QCheckBox::clicked, this, &Tfrm835Setup::cbUsePrefixClick);
    connect(ShowHideLegacyCodes, &QAction::triggered, this, &Tfrm835Setup::ShowHideLegacyCodesClick);
    // Connected to the current cell, so moving by keyboard switches the rules just as a click
    // does. A move within the same row refills the grid from the cache, after keepRules() has
    // taken over the edits.
    connect(grdInsurance, &QTableWidget::currentCellChanged, this, [this](int row) { showRules(row); });

    // FormCreate: the "&Cancel" logic, so the options are there before any remittance work.
    loadOptions();
}

// Counterpart of showOptions: a new option needs a line in both, or saving would write its default
// value over the stored one.
EraSetupOptions Tfrm835Setup::editedOptions() const
{
    EraSetupOptions o;
    o.legacyCoAdjustments = edtCOAdj->text();
    o.legacyPrAdjustments = edtPRAdj->text();
    o.legacyPiAdjustments = edtPIAdj->text();
    o.legacyOaAdjustments = edtOAAdj->text();
    o.defaultDateIsPaymentDate = cbDefDate->isChecked();
    o.recordAdjustments = cbRecordAdj->isChecked();
    o.useChartPrefix = cbUsePrefix->isChecked();
    o.chartPrefix = edtPrefix->text();
    o.updateClaimStatusDenied = cbUpdateClaimStatusDenied->isChecked();
    o.showAdjustments = cbShowAdjustments->isChecked();
    return o;
}

// Reads the file again on each call, so edits in the option controls that were not saved are
// replaced.
void Tfrm835Setup::loadOptions()
{
    showOptions(EraSetupOptions::load(settings::SettingsFiles(s_.run).receiverOptionsIni()));
}

void Tfrm835Setup::showOptions(const EraSetupOptions &o)
{
    cbDefDate->setChecked(o.defaultDateIsPaymentDate);
    cbRecordAdj->setChecked(o.recordAdjustments);
    cbUsePrefix->setChecked(o.useChartPrefix);
    edtPrefix->setText(o.chartPrefix);
    cbUpdateClaimStatusDenied->setChecked(o.updateClaimStatusDenied);
    cbShowAdjustments->setChecked(o.showAdjustments);
    edtCOAdj->setText(o.legacyCoAdjustments);
    edtPRAdj->setText(o.legacyPrAdjustments);
    edtPIAdj->setText(o.legacyPiAdjustments);
    edtOAAdj->setText(o.legacyOaAdjustments);
    // Comes after the check box has been set, since it takes its state from there.
    edtPrefix->setEnabled(cbUsePrefix->isChecked());
}

// The dialog object can be shown more than once, so the first tab is selected and the grids are
// read again here. A database error is reported and the window still opens, which leaves the
// options page usable.
void Tfrm835Setup::showEvent(QShowEvent *event)
{
    PageControl1->setCurrentIndex(0);
    cbUsePrefix->setEnabled(true);
    try {
        loadGrids();
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
    }
    QDialog::showEvent(event);
}

// Rebuilds both grids and the rule cache from the tables. The createMissing() calls come before
// the first read, so that the reads find their tables.
void Tfrm835Setup::loadGrids()
{
    InsuranceOptionsTable table(s_.own);
    table.createMissing();
    EraRuleTables(s_.own).createMissing();
    carriers_ = table.all();
    // The cache and shownCarrier_ are cleared together. With an empty shownCarrier_, keepRules()
    // does nothing when showRules(0) runs below; otherwise rows left in the grid from an earlier
    // showing could be copied into the new cache.
    rules_.clear();
    shownCarrier_.clear();
    // The list object serves only to fetch the code choices, so it gets no carrier. They are read
    // once here and reused for the drop-downs of whichever carrier is shown.
    codes_ = EraAdjustmentList({s_.own, s_.own, s_.practice}, QString()).codes(QStringLiteral("PTU"));
    // Silences currentCellChanged while the rows are replaced, as showRules() would otherwise run
    // against a half-filled grid. The block lasts to the end of the method.
    QSignalBlocker quiet(grdInsurance);
    grdInsurance->setRowCount(int(carriers_.size()));
    for (int r = 0; r < int(carriers_.size()); ++r) {
        const InsuranceOptions &c = carriers_[std::size_t(r)];
        gridcells::text(grdInsurance, r, InsCode, c.insuranceCode);
        // Read-only here, so storeGrids() does not read it back and the loaded code stays in
        // carriers_.
        gridcells::text(grdInsurance, r, InsTakeback, c.paymentTakebackCode);
        gridcells::check(grdInsurance, r, InsOneCent, c.apply1CentCharges);
        gridcells::check(grdInsurance, r, InsAlternative, c.useAlternativeLookup);
        gridcells::list(grdInsurance, r, InsCredit, creditChoices(), c.whenAdjustmentCausesCredit);
        gridcells::check(grdInsurance, r, InsCrossover, c.modifyCrossOverStatus);
        gridcells::check(grdInsurance, r, InsReversals, c.applyReversals);
    }
    grdRules->setRowCount(0);
    if (!carriers_.empty()) {
        grdInsurance->setCurrentCell(0, 0);
        // Called directly because the signal from setCurrentCell() is blocked.
        showRules(0);
    }
}

// Copies the editable cells of the rules grid into the cached rows of shownCarrier_. Keys, as well
// as applyTertiary, which has no column, keep their loaded values. Nothing is written to the
// database here.
void Tfrm835Setup::keepRules()
{
    if (shownCarrier_.isEmpty())
        return;
    std::vector<AdjustmentRuleRow> &rows = rules_[shownCarrier_];
    // Grid row r is cached row r, as showRules() laid them out; the second bound keeps the index
    // inside the vector should the two counts differ.
    for (int r = 0; r < grdRules->rowCount() && r < int(rows.size()); ++r) {
        AdjustmentRuleRow &row = rows[std::size_t(r)];
        row.adjustmentCode = gridcells::chosen(grdRules, r, RuleCode);
        row.apply = gridcells::checked(grdRules, r, RuleApply);
        row.applySecondary = gridcells::checked(grdRules, r, RuleSecondary);
        row.applyZeroPayment = gridcells::checked(grdRules, r, RuleZero);
        row.applyReversal = gridcells::checked(grdRules, r, RuleReversal);
        row.statementNote = gridcells::text(grdRules, r, RuleNote);
    }
}

// Shows the default rules of the carrier in the given row of the insurance grid. Going from
// carrier A to B and back reads A from the table once: its edits go into the cache on leaving and
// come from there on return, still unsaved. A row outside carriers_, such as -1 for no current
// cell, keeps the edits and leaves the grid as it is.
void Tfrm835Setup::showRules(int insuranceRow)
{
    keepRules();
    if (insuranceRow < 0 || insuranceRow >= int(carriers_.size()))
        return;
    // Changed only after keepRules(), which needs the former carrier to know where the grid's rows
    // belong.
    shownCarrier_ = carriers_[std::size_t(insuranceRow)].insuranceCode;
    auto it = rules_.find(shownCarrier_);
    // First visit to this carrier: its rows are read and cached. A carrier without rules gets an
    // empty entry, so it is not read again either.
    if (it == rules_.end())
        it = rules_.emplace(shownCarrier_, RuleRows(s_.own, RuleRows::Place::Defaults).adjustments(shownCarrier_)).first;
    const std::vector<AdjustmentRuleRow> &rows = it->second;
    grdRules->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const AdjustmentRuleRow &row = rows[std::size_t(r)];
        gridcells::text(grdRules, r, RuleGroup, row.groupCode);
        gridcells::text(grdRules, r, RuleReason, row.reasonCode);
        gridcells::codes(grdRules, r, RuleCode, codes_, row.adjustmentCode);
        gridcells::check(grdRules, r, RuleApply, row.apply);
        gridcells::check(grdRules, r, RuleSecondary, row.applySecondary);
        gridcells::check(grdRules, r, RuleZero, row.applyZeroPayment);
        gridcells::check(grdRules, r, RuleReversal, row.applyReversal);
        gridcells::text(grdRules, r, RuleNote, row.statementNote, true);
    }
}

// Collects both grids and writes them in one call. The rules handed over are those in the cache,
// so carriers whose rules were never shown are not part of it. A database error is shown here and
// not passed on, so the callers carry on with the options and closing.
void Tfrm835Setup::storeGrids()
{
    // Brings in the edits of the carrier still on display, which has not been left and so is not
    // yet up to date in the cache.
    keepRules();
    try {
        for (int r = 0; r < grdInsurance->rowCount() && r < int(carriers_.size()); ++r) {
            InsuranceOptions &c = carriers_[std::size_t(r)];
            c.apply1CentCharges = gridcells::checked(grdInsurance, r, InsOneCent);
            c.useAlternativeLookup = gridcells::checked(grdInsurance, r, InsAlternative);
            c.whenAdjustmentCausesCredit = gridcells::chosen(grdInsurance, r, InsCredit);
            c.modifyCrossOverStatus = gridcells::checked(grdInsurance, r, InsCrossover);
            c.applyReversals = gridcells::checked(grdInsurance, r, InsReversals);
        }
        std::vector<AdjustmentRuleRow> rules;
        // Flattens the cache into one list; each row carries its own insuranceCode, so the
        // grouping by carrier is not needed any more.
        for (const auto &[carrier, rows] : rules_)
            rules.insert(rules.end(), rows.begin(), rows.end());
        storeEraSetupTables(s_.own, carriers_, rules);
    } catch (const platform::db::Error &e) {
        s_.prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
    }
}

// Stores the grids first, then the options file; the two are independent, and an error in either
// is shown in its own message.
void Tfrm835Setup::btnSaveClick()
{
    storeGrids();
    const settings::SettingsFiles files(s_.run);
    // A problem reported for the options file skips the save, so the file is not written over, and
    // the text is shown instead.
    QString error = files.problem(settings::SettingsFiles::File::ReceiverOptions);
    if (error.isEmpty())
        editedOptions().save(files.receiverOptionsIni(), &error);
    if (!error.isEmpty())
        s_.prompter.showMessage(error, platform::Prompter::Icon::Error);
    accept();
}

void Tfrm835Setup::btnCancelClick()
{
    reject();
}

// QDialog also comes here for Escape and the window's close button, so they behave as the Cancel
// button does. The grids are stored as with Save, while the option controls return to what the
// file holds, ready for the next showing.
void Tfrm835Setup::reject()
{
    storeGrids();
    loadOptions();
    QDialog::reject();
}

void Tfrm835Setup::cbUsePrefixClick()
{
    edtPrefix->setEnabled(cbUsePrefix->isChecked());
}

void Tfrm835Setup::ShowHideLegacyCodesClick()
{
    // isVisible() is also false for a widget whose page is hidden. The action is offered in the
    // options page's own context menu, so that page is on screen and the toggle sees the fields'
    // real state.
    for (QWidget *w : legacy_)
        w->setVisible(!w->isVisible());
}
