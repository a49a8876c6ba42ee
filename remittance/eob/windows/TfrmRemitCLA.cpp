/*
 * Shows one claim's payment detail on tabs and lets the user change, save or delete it. ShowDetail
 * calls prepare(), which empties the window, loads the record through entry_ and fills the
 * widgets; only if that succeeds is the window shown. Save goes the other way: form() collects the
 * widget texts and entry_ checks and stores them. The claim number, chart and row count kept by
 * prepare() are what the later handlers work with, so it must run before them. Database work
 * passes through guarded(), which turns an error into a message and keeps the window as it is.
 */
#include "remittance/eob/windows/TfrmRemitCLA.h"

#include "platform/Prompter.h"
#include "platform/db/Connection.h"
#include "remittance/eob/windows/DateField.h"
#include "remittance/eob/windows/Guarded.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer, so a widget can be created, named and assigned in one expression.
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

const QString kInvalidClaim = QStringLiteral("The claim selected was invalid.");

}  // namespace

// The services parameter is moved into s_, so entry_ takes its connection from s_. Members are
// initialised in the order of their declaration, so s_ has to be declared before entry_.
TfrmRemitCLA::TfrmRemitCLA(EobWindowServices services, QWidget *parent)
    : QDialog(parent), s_(std::move(services)), entry_(s_.practice)
{
    setObjectName(QStringLiteral("frmRemitCLA"));
    setWindowTitle(QStringLiteral("Claim Payment Detail"));
    lblChart = named(new QLabel, QStringLiteral("lblChart"));
    lblClm = named(new QLabel, QStringLiteral("lblClm"));
    PageControl1 = named(new QTabWidget, QStringLiteral("PageControl1"));
    PageControl1->addTab(generalTab(), QStringLiteral("General"));
    PageControl1->addTab(moaTab(), QStringLiteral("MOA"));
    // Only the first two pages get fields, which matches the loops over two groups in fill() and
    // form().
    for (int n = 1; n <= 6; ++n)
        PageControl1->addTab(n <= 2 ? casTab(n) : new QWidget, QStringLiteral("CAS %1").arg(n));
    btnSave = named(new QPushButton(QStringLiteral("&Save")), QStringLiteral("btnSave"));
    btnCancel = named(new QPushButton(QStringLiteral("C&ancel")), QStringLiteral("btnCancel"));
    btnDelete = named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("btnDelete"));

    auto *keys = new QHBoxLayout;
    keys->addWidget(new QLabel(QStringLiteral("Chart:")));
    keys->addWidget(lblChart);
    keys->addWidget(new QLabel(QStringLiteral("Claim:")));
    keys->addWidget(lblClm);
    keys->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnSave, btnCancel, btnDelete}) {
        // Keeps Enter in a text field from pressing one of these buttons, as auto-default buttons
        // in a dialog would allow.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(keys);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmRemitCLA::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRemitCLA::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmRemitCLA::btnDeleteClick);
    // These two tool buttons are created in generalTab(), so they can only be connected after the
    // tabs have been built.
    connect(sbPayTotal, &QToolButton::clicked, this, &TfrmRemitCLA::sbPayTotalClick);
    connect(sbAdjudDate, &QToolButton::clicked, this, &TfrmRemitCLA::sbAdjudDateClick);
}

QWidget *TfrmRemitCLA::generalTab()
{
    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    edtAdjDate = datefield::make(tab, "edtAdjDate");
    sbAdjudDate = named(new QToolButton, QStringLiteral("sbAdjudDate"));
    sbAdjudDate->setText(QStringLiteral("..."));
    auto *date = new QHBoxLayout;
    date->addWidget(edtAdjDate);
    date->addWidget(sbAdjudDate);
    form->addRow(QStringLiteral("Adjudication Date"), date);
    sbPayTotal = named(new QToolButton, QStringLiteral("sbPayTotal"));
    sbPayTotal->setText(QStringLiteral("..."));
    // One index ties together the field table, the general array and Form::general, so fill() and
    // form() can copy by position. Two fields get a wider row, one for its button and one for its
    // explanation.
    for (int i = 0; i < ClaimPaymentEntry::GeneralCount; ++i) {
        const ClaimPaymentEntry::GeneralField &field = ClaimPaymentEntry::generalFields()[i];
        general[i] = named(new QLineEdit, QLatin1String(field.edit));
        if (i == ClaimPaymentEntry::PayerAmtPaid) {
            auto *row = new QHBoxLayout;
            row->addWidget(general[i]);
            row->addWidget(sbPayTotal);
            form->addRow(QLatin1String(field.caption), row);
        } else if (i == ClaimPaymentEntry::PatientAmtPaid) {
            auto *row = new QHBoxLayout;
            row->addWidget(general[i]);
            row->addWidget(new QLabel(QStringLiteral("This is the amount paid to the insured or patient by primary payer.")));
            form->addRow(QLatin1String(field.caption), row);
        } else {
            form->addRow(QLatin1String(field.caption), general[i]);
        }
    }
    return tab;
}

QWidget *TfrmRemitCLA::moaTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *form = new QFormLayout;
    for (int i = 0; i < kRemarkCodes; ++i) {
        edtRemark[i] = named(new QLineEdit, QStringLiteral("edtRemark%1").arg(i + 1));
        form->addRow(QStringLiteral("Remark %1").arg(i + 1), edtRemark[i]);
        // textChanged also fires when the program sets the text, so fill() triggers the lookup
        // too. All remarks share one description box, which shows the code that changed last.
        connect(edtRemark[i], &QLineEdit::textChanged, this, &TfrmRemitCLA::showRemark);
    }
    mmoRemark = named(new QPlainTextEdit, QStringLiteral("mmoRemark"));
    mmoRemark->setReadOnly(true);
    layout->addLayout(form);
    layout->addWidget(mmoRemark);
    return tab;
}

// The group number counts from 1 in the widget names and from 0 in the arrays: the third reason of
// group 2 is named "edt2Reason3" and kept in edtReason[1][2].
QWidget *TfrmRemitCLA::casTab(int group)
{
    const int n = group - 1;
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    cbGroupCode[n] = named(new QComboBox, QStringLiteral("cb%1GroupCode").arg(group));
    // The empty first item stands for "no group"; ClearDetail() and fill() rely on it being at
    // index 0.
    cbGroupCode[n]->addItems({QString(), QStringLiteral("CO"), QStringLiteral("CR"), QStringLiteral("OA"), QStringLiteral("PI"),
                              QStringLiteral("PR")});
    grid->addWidget(new QLabel(QStringLiteral("Group Code")), 0, 0);
    grid->addWidget(cbGroupCode[n], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reason Code")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Amount")), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Units")), 1, 3);
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        edtReason[n][m] = named(new QLineEdit, QStringLiteral("edt%1Reason%2").arg(group).arg(m + 1));
        edtAmount[n][m] = named(new QLineEdit, QStringLiteral("edt%1Amount%2").arg(group).arg(m + 1));
        edtUnits[n][m] = named(new QLineEdit, QStringLiteral("edt%1Units%2").arg(group).arg(m + 1));
        grid->addWidget(new QLabel(QStringLiteral("Reason %1").arg(m + 1)), m + 2, 0);
        grid->addWidget(edtReason[n][m], m + 2, 1);
        grid->addWidget(edtAmount[n][m], m + 2, 2);
        grid->addWidget(edtUnits[n][m], m + 2, 3);
    }
    return tab;
}

void TfrmRemitCLA::StatusDetail(bool enabled)
{
    QList<QWidget *> fields{edtAdjDate, sbAdjudDate, sbPayTotal};
    // Searching the window for line edits covers the general, remark and adjustment fields without
    // listing them. Combo boxes and the date widgets are not line edits, so they are added by
    // hand.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        fields << e;
    for (QComboBox *c : cbGroupCode)
        fields << c;
    for (QWidget *w : fields) {
        w->setEnabled(enabled);
        QPalette p = w->palette();
        // The colour is taken from the window's palette, not from the field's own, which this loop
        // overwrites. That way enabling a field brings back the normal background after it was
        // greyed.
        p.setColor(QPalette::Base, palette().color(enabled ? QPalette::Base : QPalette::Button));
        w->setPalette(p);
    }
}

void TfrmRemitCLA::ClearDetail()
{
    StatusDetail(false);
    // The search also finds the line edit inside the date picker, so the blank date is set after
    // this loop.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    for (QComboBox *c : cbGroupCode)
        c->setCurrentIndex(0);
    datefield::set(edtAdjDate, std::nullopt);
    // Clearing a remark field runs showRemark() with an empty code, which may put text in this
    // box. It is therefore emptied last.
    mmoRemark->clear();
}

bool TfrmRemitCLA::prepare(int claim, const QString &chart)
{
    PageControl1->setCurrentIndex(0);
    ClearDetail();
    // ClearDetail() leaves the fields disabled, so they must be enabled after it, not before.
    StatusDetail(true);
    // An invalid number returns before claim_ and chart_ are set, and ShowDetail() then does not
    // open the window.
    if (claim < 1) {
        s_.prompter.showMessage(kInvalidClaim);
        return false;
    }
    claim_ = claim;
    chart_ = chart;
    lblChart->setText(chart);
    lblClm->setText(QString::number(claim));
    return guarded(s_.prompter, [&] {
        const ClaimPaymentEntry::Loaded loaded = entry_.load(claim, chart);
        // The row count seen at loading is kept and handed back to entry_.save() by the Save
        // button.
        rowCount_ = loaded.rowCount;
        fill(loaded.form);
    });
}

void TfrmRemitCLA::ShowDetail(int claim, const QString &chart)
{
    if (prepare(claim, chart))
        exec();
}

void TfrmRemitCLA::fill(const ClaimPaymentEntry::Form &form)
{
    setDate(form.adjudicationDate);
    for (int i = 0; i < ClaimPaymentEntry::GeneralCount; ++i)
        general[i]->setText(form.general[i]);
    for (int i = 0; i < kRemarkCodes; ++i)
        edtRemark[i]->setText(form.remarks[i]);
    for (int n = 0; n < 2; ++n) {
        const int item = cbGroupCode[n]->findText(form.groups[n].code);
        // findText gives -1 for a code that is not in the list; the blank item is chosen instead.
        cbGroupCode[n]->setCurrentIndex(item < 0 ? 0 : item);
        for (int m = 0; m < kReasonsPerGroup; ++m) {
            edtReason[n][m]->setText(form.groups[n].reason[m]);
            edtAmount[n][m]->setText(form.groups[n].amount[m]);
            edtUnits[n][m]->setText(form.groups[n].units[m]);
        }
    }
}

ClaimPaymentEntry::Form TfrmRemitCLA::form() const
{
    ClaimPaymentEntry::Form f;
    f.adjudicationDate = datefield::get(edtAdjDate);
    for (int i = 0; i < ClaimPaymentEntry::GeneralCount; ++i)
        f.general[i] = general[i]->text();
    for (int i = 0; i < kRemarkCodes; ++i)
        f.remarks[i] = edtRemark[i]->text();
    for (int n = 0; n < 2; ++n) {
        f.groups[n].code = cbGroupCode[n]->currentText();
        for (int m = 0; m < kReasonsPerGroup; ++m) {
            f.groups[n].reason[m] = edtReason[n][m]->text();
            f.groups[n].amount[m] = edtAmount[n][m]->text();
            f.groups[n].units[m] = edtUnits[n][m]->text();
        }
    }
    return f;
}

void TfrmRemitCLA::setDate(const std::optional<QDate> &date) { datefield::set(edtAdjDate, date); }

void TfrmRemitCLA::showRemark(const QString &code)
{
    // The lookup function is optional, and calling an empty std::function throws, so it is tested
    // first.
    if (s_.remarkDescription)
        mmoRemark->setPlainText(s_.remarkDescription(code.trimmed()));
}

void TfrmRemitCLA::sbPayTotalClick()
{
    // The total only goes into the field; it is stored when the user saves. A database error
    // leaves the old text in place.
    guarded(s_.prompter, [&] { general[ClaimPaymentEntry::PayerAmtPaid]->setText(entry_.payerTotal(claim_)); });
}

void TfrmRemitCLA::sbAdjudDateClick()
{
    // When there is no payment date, the picker turns blank.
    guarded(s_.prompter, [&] { setDate(entry_.latestPaymentDate(claim_)); });
}

void TfrmRemitCLA::btnSaveClick()
{
    // A refused text keeps the window open with everything typed, so nothing is lost.
    QStringList errors;
    // There are two ways to fail: a database error has already been shown by guarded(), while
    // refused texts come back in the list and are shown below. Only when neither happens does the
    // window close.
    if (!guarded(s_.prompter, [&] { errors = entry_.save(claim_, chart_, form(), rowCount_); }))
        return;
    if (!errors.isEmpty()) {
        s_.prompter.showMessage(errors.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
        return;
    }
    StatusDetail(false);
    accept();
}

void TfrmRemitCLA::btnCancelClick()
{
    ClearDetail();
    StatusDetail(true);
    reject();
}

void TfrmRemitCLA::btnDeleteClick()
{
    if (!s_.prompter.askYesNo(QStringLiteral("Are you sure you want to delete this claim detail record?"), platform::Prompter::Answer::No))
        return;
    // The window closes only if the deletion went through; after a database error it stays open on
    // the same claim.
    if (guarded(s_.prompter, [&] { entry_.remove(claim_, chart_); }))
        accept();
}

void openClaimPaymentDetail(QWidget *parent, EobWindowServices services, int claim, const QString &chart)
{
    // The window can live on the stack because ShowDetail() blocks until it is closed. It is
    // destroyed here before its parent, which then no longer owns it.
    TfrmRemitCLA window(std::move(services), parent);
    window.ShowDetail(claim, chart);
}
