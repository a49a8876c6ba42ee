#include "remittance/eob/windows/TfrmRemitTRN.h"

#include "platform/Prompter.h"
#include "remittance/eob/ClaimPaymentEntry.h"
#include "remittance/eob/EntryAmounts.h"
#include "remittance/eob/windows/DateField.h"
#include "remittance/eob/windows/Guarded.h"
#include "remittance/eob/windows/TfrmNewCAS.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using platform::Money;

namespace {

const QString kNewRow = QStringLiteral("___");
const QString kInvalidClaim = QStringLiteral("The claim selected was invalid.");
const QString kNotACharge = QStringLiteral("This transaction is not a charge.");
const QString kBalanceZero = QStringLiteral("The balance is 0.");

enum ChargeColumn { CDateFrom, CProcedure, CMod1, CMod2, CMod3, CMod4, CAmount, CAllowed, CIns1AmountPaid, CAdjustment,
                    CIns1Paid, CIns2Paid, CEntry, CType, ChargeColumns };

QTableWidget *grid(const char *name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, int(headers.size()));
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem *check(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString cents(const std::optional<Money> &m) { return m ? m->format(2) : QString(); }
QString date(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : QString(); }
bool isChargeType(const QString &type, char last) { return type.size() == 1 && type[0] >= QLatin1Char('A') && type[0] <= QLatin1Char(last); }

}  // namespace

TfrmRemitTRN::TfrmRemitTRN(EobWindowServices services, QWidget *parent)
    : QDialog(parent), s_(std::move(services)), entry_(s_.practice)
{
    setObjectName(QStringLiteral("frmRemitTRN"));
    setWindowTitle(QStringLiteral("Transaction Payment Detail"));
    frmNewCAS = new TfrmNewCAS(s_.prompter, this);

    auto *toolbar = new QToolBar;
    const auto action = [&](const char *name, const QString &text) {
        QAction *a = toolbar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        return a;
    };
    tbAddCAS = action("tbAddCAS", QStringLiteral("Add New Adjustment Group"));
    tbEditCAS = action("tbEditCAS", QStringLiteral("Edit Adjustment Group"));
    tbDeleteCAS = action("tbDeleteCAS", QStringLiteral("Delete Adjustment Group"));
    tbAllowedAdj = action("tbAllowedAdj", QStringLiteral("Add Allowed Amount Adjustment"));
    tbCoInsAdj = action("tbCoInsAdj", QStringLiteral("Add Co-Insurance Adjustment"));
    tbDedAdj = action("tbDedAdj", QStringLiteral("Add Deductible Adjustment"));
    tbBestGuess = action("tbBestGuess", QStringLiteral("Best Guess Adjustments"));
    tbClose = action("tbClose", QStringLiteral("Close"));

    lblBalance = new QLabel;
    lblBalance->setObjectName(QStringLiteral("lblBalance"));
    lblBalance->setToolTip(QStringLiteral("Double Click to recalculate balance."));
    lblBalance->installEventFilter(this);
    lblID = new QLabel(kNewRow, this);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->hide();

    grdCharges = grid("grdCharges", {QStringLiteral("Date From"), QStringLiteral("Procedure Code"), QStringLiteral("Modifier 1"),
                                     QStringLiteral("Modifier 2"), QStringLiteral("Modifier 3"), QStringLiteral("Modifier 4"),
                                     QStringLiteral("Amount"), QStringLiteral("Allowed Amount"), QStringLiteral("Insurance 1 Amount Paid"),
                                     QStringLiteral("Adjustment Amount"), QStringLiteral("Insurance 1 Paid"),
                                     QStringLiteral("Insurance 2 Paid"), QStringLiteral("Entry Number"), QStringLiteral("Transaction Type")});
    grdCharges->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdAdjustments = grid("grdAdjustments", {QStringLiteral("Entry Number"), QStringLiteral("Date From"), QStringLiteral("Procedure Code"),
                                             QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("Payment Amount"),
                                             QStringLiteral("Chart Number"), QStringLiteral("Case Number"),
                                             QStringLiteral("Transaction Type")});
    QStringList remittance{QStringLiteral("Unique ID"), QStringLiteral("Group Code")};
    for (int m = 1; m <= kReasonsPerGroup; ++m)
        remittance << QStringLiteral("Reason Code %1").arg(m) << QStringLiteral("Amount %1").arg(m) << QStringLiteral("Units %1").arg(m);
    grdRemittance = grid("grdRemittance", remittance);

    gbClaim = new QGroupBox(QStringLiteral("Claim Level Information"));
    gbClaim->setObjectName(QStringLiteral("gbClaim"));
    edtAdjDate = datefield::make(gbClaim, "edtAdjDate");
    sbAdjudDate = new QToolButton;
    sbAdjudDate->setObjectName(QStringLiteral("sbAdjudDate"));
    sbAdjudDate->setText(QStringLiteral("..."));
    edtPayerAmtPaid = new QLineEdit;
    edtPayerAmtPaid->setObjectName(QStringLiteral("edtPayerAmtPaid"));
    sbPayTotal = new QToolButton;
    sbPayTotal->setObjectName(QStringLiteral("sbPayTotal"));
    sbPayTotal->setText(QStringLiteral("..."));
    btnSaveClaim = new QPushButton(QStringLiteral("Save"));
    btnSaveClaim->setObjectName(QStringLiteral("btnSaveClaim"));
    btnSaveClaim->setAutoDefault(false);
    auto *claimRow = new QHBoxLayout(gbClaim);
    claimRow->addWidget(new QLabel(QStringLiteral("Adjudication Date")));
    claimRow->addWidget(edtAdjDate);
    claimRow->addWidget(sbAdjudDate);
    claimRow->addWidget(new QLabel(QStringLiteral("Payer Amount Paid")));
    claimRow->addWidget(edtPayerAmtPaid);
    claimRow->addWidget(sbPayTotal);
    claimRow->addWidget(btnSaveClaim);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(new QLabel(QStringLiteral("Charges")));
    layout->addWidget(grdCharges, 2);
    layout->addWidget(lblBalance);
    layout->addWidget(new QLabel(QStringLiteral("Adjustments")));
    layout->addWidget(grdAdjustments, 1);
    layout->addWidget(new QLabel(QStringLiteral("Remittance Information")));
    layout->addWidget(grdRemittance, 1);
    layout->addWidget(gbClaim);

    connect(tbAddCAS, &QAction::triggered, this, &TfrmRemitTRN::tbAddCASClick);
    connect(tbEditCAS, &QAction::triggered, this, &TfrmRemitTRN::tbEditCASClick);
    connect(tbDeleteCAS, &QAction::triggered, this, &TfrmRemitTRN::tbDeleteCASClick);
    connect(tbAllowedAdj, &QAction::triggered, this, &TfrmRemitTRN::tbAllowedAdjClick);
    connect(tbCoInsAdj, &QAction::triggered, this, &TfrmRemitTRN::tbCoInsAdjClick);
    connect(tbDedAdj, &QAction::triggered, this, &TfrmRemitTRN::tbDedAdjClick);
    connect(tbBestGuess, &QAction::triggered, this, &TfrmRemitTRN::tbBestGuessClick);
    connect(tbClose, &QAction::triggered, this, &QDialog::close);
    connect(btnSaveClaim, &QPushButton::clicked, this, &TfrmRemitTRN::btnSaveClaimClick);
    connect(sbPayTotal, &QToolButton::clicked, this, &TfrmRemitTRN::sbPayTotalClick);
    connect(sbAdjudDate, &QToolButton::clicked, this, &TfrmRemitTRN::sbAdjudDateClick);
    connect(grdCharges, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!filling_)
            chargeChanged();
    });
    connect(grdCharges, &QTableWidget::cellChanged, this, &TfrmRemitTRN::allowedEdited);
}

TfrmRemitTRN::~TfrmRemitTRN() = default;

int TfrmRemitTRN::currentCharge() const
{
    const int row = grdCharges->currentRow();
    return row >= 0 && row < int(charges_.size()) ? row : -1;
}

bool TfrmRemitTRN::prepare(int claim, const QString &chart)
{
    claim_ = claim;
    chart_ = chart;
    frmNewCAS->ClearDetail();
    if (claim <= 0) {
        s_.prompter.showMessage(kInvalidClaim);
        return false;
    }
    return guarded(s_.prompter, [&] {
        loadCharges(0);
        const TransactionPaymentEntry::ClaimLevel level = entry_.loadClaimLevel(claim, chart);
        edtPayerAmtPaid->setText(level.payerAmount);
        datefield::set(edtAdjDate, level.adjudicationDate);
    });
}

void TfrmRemitTRN::ShowDetail(int claim, const QString &chart)
{
    if (prepare(claim, chart))
        exec();
}

// Reloads the charges and returns to the charge `keepEntry` (the first when 0 or gone).
void TfrmRemitTRN::loadCharges(int keepEntry)
{
    filling_ = true;
    charges_ = entry_.charges(claim_);
    grdCharges->setRowCount(int(charges_.size()));
    int select = charges_.empty() ? -1 : 0;
    for (int r = 0; r < int(charges_.size()); ++r) {
        const EobCharge &c = charges_[r];
        if (c.entry == keepEntry)
            select = r;
        const QString texts[] = {date(c.dateFrom), c.procedureCode, c.modifiers[0], c.modifiers[1], c.modifiers[2], c.modifiers[3],
                                 c.amount.format(2), cents(c.allowedAmount), c.insurance1AmountPaid.format(2),
                                 c.adjustmentAmount.format(2)};
        for (int col = 0; col < CIns1Paid; ++col)
            grdCharges->setItem(r, col, cell(texts[col]));
        grdCharges->item(r, CAllowed)->setFlags(grdCharges->item(r, CAllowed)->flags() | Qt::ItemIsEditable);
        grdCharges->setItem(r, CIns1Paid, check(c.insurance1Paid));
        grdCharges->setItem(r, CIns2Paid, check(c.insurance2Paid));
        grdCharges->setItem(r, CEntry, cell(QString::number(c.entry)));
        grdCharges->setItem(r, CType, cell(c.transactionType));
    }
    grdCharges->setCurrentCell(select, select < 0 ? -1 : 0);
    filling_ = false;
    chargeChanged();
}

void TfrmRemitTRN::chargeChanged()
{
    const int row = currentCharge();
    grdAdjustments->setRowCount(0);
    if (row >= 0) {
        const auto applied = entry_.appliedAdjustments(charges_[row].entry);
        grdAdjustments->setRowCount(int(applied.size()));
        for (int r = 0; r < int(applied.size()); ++r) {
            const EobAppliedAdjustment &a = applied[r];
            const QString texts[] = {QString::number(a.entry), date(a.dateFrom), a.procedureCode, a.description, a.amount.format(2),
                                     a.paymentAmount.format(2), a.chart, QString::number(a.caseNumber), a.transactionType};
            for (int col = 0; col < 9; ++col)
                grdAdjustments->setItem(r, col, cell(texts[col]));
        }
    }
    RefreshMWERT();
    LoadDetail();
    showBalance();
}

void TfrmRemitTRN::RefreshMWERT(int keepId)
{
    const int row = currentCharge();
    rows_ = row >= 0 ? entry_.groups(charges_[row].entry) : std::vector<LineResult>();
    grdRemittance->setRowCount(int(rows_.size()));
    int select = rows_.empty() ? -1 : 0;
    for (int r = 0; r < int(rows_.size()); ++r) {
        const LineResult &l = rows_[r];
        if (l.uniqueId == keepId)
            select = r;
        grdRemittance->setItem(r, 0, cell(QString::number(l.uniqueId)));
        grdRemittance->setItem(r, 1, cell(l.group.groupCode));
        for (int m = 0; m < kReasonsPerGroup; ++m) {
            const AdjustmentReason &a = l.group.reasons[m];
            grdRemittance->setItem(r, 2 + 3 * m, cell(a.code));
            grdRemittance->setItem(r, 3 + 3 * m, cell(cents(a.amount)));
            grdRemittance->setItem(r, 4 + 3 * m, cell(a.units ? QString::number(*a.units) : QString()));
        }
    }
    grdRemittance->setCurrentCell(select, select < 0 ? -1 : 0);
}

void TfrmRemitTRN::LoadDetail()
{
    const int r = grdRemittance->currentRow();
    if (r < 0 || r >= int(rows_.size()))
        return;
    const LineResult &row = rows_[r];
    const TransactionPaymentEntry::GroupForm form = TransactionPaymentEntry::formOf(row);
    if (form.groupItem.isEmpty())
        s_.prompter.showMessage(QStringLiteral("Invalid Group Code"));
    frmNewCAS->setForm(form);
}

void TfrmRemitTRN::showBalance()
{
    const int row = currentCharge();
    const Money balance = row >= 0 ? entry_.CalculateBalance(charges_[row]) : Money();
    lblBalance->setText(QStringLiteral("Unexplained Balance: ") + balance.format(2));
}

void TfrmRemitTRN::lblBalanceDblClick()
{
    guarded(s_.prompter, [&] { showBalance(); });
}

bool TfrmRemitTRN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblBalance && event->type() == QEvent::MouseButtonDblClick) {
        lblBalanceDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRemitTRN::SaveCAS(int uniqueId)
{
    const int row = currentCharge();
    if (row < 0)
        return;
    const EobCharge charge = charges_[row];
    guarded(s_.prompter, [&] {
        const TransactionPaymentEntry::Saved saved = entry_.SaveCAS(charge, uniqueId, frmNewCAS->form());
        if (!saved.errors.isEmpty())
            s_.prompter.showMessage(saved.errors.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
        RefreshMWERT(uniqueId);
        showBalance();
        if (entry_.CalculateBalance(charge).isZero() && row + 1 < int(charges_.size()))
            grdCharges->setCurrentCell(row + 1, 0);
    });
}

void TfrmRemitTRN::tbAddCASClick()
{
    const int row = currentCharge();
    if (row < 0)
        return;
    if (!isChargeType(charges_[row].transactionType, 'D')) {
        s_.prompter.showMessage(kNotACharge);
        return;
    }
    frmNewCAS->ClearDetail();
    lblID->setText(kNewRow);
    frmNewCAS->setForm({TransactionPaymentEntry::groupItem(QStringLiteral("CO")), {}, {}, {}});
    if (frmNewCAS->run())
        SaveCAS(0);
    LoadDetail();
}

void TfrmRemitTRN::tbEditCASClick()
{
    const int r = grdRemittance->currentRow();
    if (currentCharge() < 0 || r < 0 || r >= int(rows_.size())) {
        lblID->setText(kNewRow);
        return;
    }
    const int id = rows_[r].uniqueId;
    LoadDetail();
    if (frmNewCAS->run())
        SaveCAS(id);
    LoadDetail();
    lblID->setText(QString::number(id));
}

void TfrmRemitTRN::tbDeleteCASClick()
{
    const int r = grdRemittance->currentRow();
    if (r < 0 || r >= int(rows_.size()))
        return;
    if (!s_.prompter.askYesNo(QStringLiteral("Are you sure you want to delete this entry?"), platform::Prompter::Answer::No))
        return;
    guarded(s_.prompter, [&] {
        entry_.deleteGroup(rows_[r].uniqueId);
        RefreshMWERT();
        showBalance();
    });
}

void TfrmRemitTRN::runPreset(const TransactionPaymentEntry::GroupForm &form, bool silent)
{
    frmNewCAS->ClearDetail();
    lblID->setText(kNewRow);
    frmNewCAS->setForm(form);
    if (silent || frmNewCAS->run())
        SaveCAS(0);
}

void TfrmRemitTRN::tbAllowedAdjClick()
{
    const int row = currentCharge();
    if (row < 0)
        return;
    const EobCharge &charge = charges_[row];
    if (!isChargeType(charge.transactionType, 'H')) {
        s_.prompter.showMessage(kNotACharge);
        return;
    }
    if (charge.amount <= charge.allowedAmount.value_or(Money())) {
        s_.prompter.showMessage(QStringLiteral("The charge amount does not exceed its allowed amount, so there is no allowed amount "
                                               "adjustment to add."));
        return;
    }
    runPreset(TransactionPaymentEntry::allowedPreset(charge), false);
}

void TfrmRemitTRN::runBalancePreset(const std::function<TransactionPaymentEntry::GroupForm(const EobCharge &, Money)> &preset)
{
    const int row = currentCharge();
    if (row < 0)
        return;
    guarded(s_.prompter, [&] {
        const Money balance = entry_.CalculateBalance(charges_[row]);
        if (balance.isZero()) {
            s_.prompter.showMessage(kBalanceZero);
            return;
        }
        runPreset(preset(charges_[row], balance), false);
    });
}

void TfrmRemitTRN::tbDedAdjClick()
{
    runBalancePreset([this](const EobCharge &charge, Money balance) { return entry_.deductiblePreset(charge, balance); });
}

void TfrmRemitTRN::tbCoInsAdjClick()
{
    runBalancePreset([](const EobCharge &, Money balance) { return TransactionPaymentEntry::coInsurancePreset(balance); });
}

void TfrmRemitTRN::tbBestGuessClick()
{
    const int row = currentCharge();
    const int keep = row >= 0 ? charges_[row].entry : 0;
    guarded(s_.prompter, [&] {
        const QStringList errors = entry_.bestGuess(claim_);
        if (!errors.isEmpty())
            s_.prompter.showMessage(errors.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
        loadCharges(keep);
    });
    claimLevelSave();
}

bool TfrmRemitTRN::claimLevelSave()
{
    QStringList errors;
    if (!guarded(s_.prompter, [&] {
            errors = entry_.saveClaimLevel(claim_, chart_, {edtPayerAmtPaid->text(), datefield::get(edtAdjDate)});
        }))
        return false;
    if (!errors.isEmpty())
        s_.prompter.showMessage(errors.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
    return errors.isEmpty();
}

void TfrmRemitTRN::btnSaveClaimClick() { claimLevelSave(); }

void TfrmRemitTRN::sbPayTotalClick()
{
    guarded(s_.prompter, [&] {
        edtPayerAmtPaid->setText(ClaimPaymentEntry(s_.practice).payerTotal(claim_));
    });
}

void TfrmRemitTRN::sbAdjudDateClick()
{
    guarded(s_.prompter, [&] { datefield::set(edtAdjDate, ClaimPaymentEntry(s_.practice).latestPaymentDate(claim_)); });
}

// The allowed amount typed in place is stored at once; a refused text is named and the stored value shown again.
void TfrmRemitTRN::allowedEdited(int row, int column)
{
    if (filling_ || column != CAllowed || row < 0 || row >= int(charges_.size()))
        return;
    const int entry = charges_[row].entry;
    const QString text = grdCharges->item(row, column)->text();
    guarded(s_.prompter, [&] {
        const QStringList errors = entry_.setAllowedAmount(entry, text);
        if (!errors.isEmpty())
            s_.prompter.showMessage(errors.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
    });
    QMetaObject::invokeMethod(this, [this, entry] { guarded(s_.prompter, [&] { loadCharges(entry); }); }, Qt::QueuedConnection);
}

// Closing by the close button, the window's frame or Escape all come here.
void TfrmRemitTRN::reject()
{
    bool explained = true;
    guarded(s_.prompter, [&] { explained = entry_.CheckBalance(claim_); });
    const QString overage = s_.overagePayerIds ? s_.overagePayerIds() : QString();
    if (!explained && overage.trimmed().isEmpty()
        && !s_.prompter.askYesNo(QStringLiteral("You are not done with all transactions. Do you want to quit anyway?"),
                                 platform::Prompter::Answer::No))
        return;
    QDialog::reject();
}

void openTransactionPaymentDetail(QWidget *parent, EobWindowServices services, int claim, const QString &chart)
{
    TfrmRemitTRN window(std::move(services), parent);
    window.ShowDetail(claim, chart);
}
