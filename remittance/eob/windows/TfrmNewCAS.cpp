/*
 * Builds the dialog for one adjustment group and moves its content between the widgets and a
 * GroupForm; it writes nothing to the database itself. A caller fills it with ClearDetail or
 * setForm, calls run(), and on true takes the texts from form(). Save runs the same ValidateEntry
 * rule that SaveCAS applies later, so bad amounts are reported while the dialog is still open. The
 * saved flag carries the outcome from the button handler back to run().
 */
#include "remittance/eob/windows/TfrmNewCAS.h"

#include "platform/Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewCAS::TfrmNewCAS(platform::Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmNewCAS"));
    setWindowTitle(QStringLiteral("New Adjustment Group"));
    cbGroup = new QComboBox;
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->addItems(TransactionPaymentEntry::groupItems());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Group Code")), 0, 0);
    grid->addWidget(cbGroup, 0, 1, 1, 3);
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        const auto edit = [&](const char *word, int tag) {
            auto *e = new QLineEdit;
            e->setObjectName(QStringLiteral("edt%1%2").arg(QLatin1String(word)).arg(m + 1));
            e->setProperty("tag", tag);
            return e;
        };
        edtReason[m] = edit("Reason", 1);
        edtAmount[m] = edit("Amount", 2);
        edtUnits[m] = edit("Units", 3);
        grid->addWidget(new QLabel(QStringLiteral("Reason Code")), m + 1, 0);
        grid->addWidget(edtReason[m], m + 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Amount")), m + 1, 2);
        grid->addWidget(edtAmount[m], m + 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Units")), m + 1, 4);
        grid->addWidget(edtUnits[m], m + 1, 5);
    }
    edtReason[0]->setMaxLength(5);
    edtUnits[0]->setMaxLength(5);
    btnSave = new QPushButton(QStringLiteral("&Save"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Buttons in a QDialog are auto-default, so Enter in a text field could press one of them.
    // Switching this off keeps Enter from saving or cancelling.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // Both buttons start disabled; run() enables them through StatusDetail(true).
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    connect(btnSave, &QPushButton::clicked, this, &TfrmNewCAS::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmNewCAS::btnCancelClick);
    // Key presses go to the widget that has the focus, so the dialog must filter them on these two
    // widgets to see them first.
    cbGroup->installEventFilter(this);
    btnCancel->installEventFilter(this);
}

void TfrmNewCAS::StatusDetail(bool enabled)
{
    cbGroup->setEnabled(enabled);
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        for (QLineEdit *e : {edtReason[m], edtAmount[m], edtUnits[m]})
            e->setEnabled(enabled);
    }
    btnSave->setEnabled(enabled);
    btnCancel->setEnabled(enabled);
}

void TfrmNewCAS::ClearDetail()
{
    StatusDetail(false);
    // Index -1 means no group is chosen, so form() returns an empty group item.
    cbGroup->setCurrentIndex(-1);
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        for (QLineEdit *e : {edtReason[m], edtAmount[m], edtUnits[m]})
            e->clear();
    }
}

void TfrmNewCAS::setForm(const TransactionPaymentEntry::GroupForm &form)
{
    // findText gives -1 for an item not in the list, which leaves the group unchosen.
    cbGroup->setCurrentIndex(cbGroup->findText(form.groupItem));
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        edtReason[m]->setText(form.reason[m]);
        edtAmount[m]->setText(form.amount[m]);
        edtUnits[m]->setText(form.units[m]);
    }
}

TransactionPaymentEntry::GroupForm TfrmNewCAS::form() const
{
    TransactionPaymentEntry::GroupForm form;
    form.groupItem = cbGroup->currentText();
    for (int m = 0; m < kReasonsPerGroup; ++m) {
        form.reason[m] = edtReason[m]->text();
        form.amount[m] = edtAmount[m]->text();
        form.units[m] = edtUnits[m]->text();
    }
    return form;
}

bool TfrmNewCAS::run()
{
    // The flag is cleared before each showing, so a dialog used twice does not report an earlier
    // save. Closing the window by any way other than Save leaves it false.
    saved = false;
    StatusDetail(true);
    exec();
    return saved;
}

void TfrmNewCAS::btnSaveClick()
{
    // ValidateEntry changes the form it is given, and here that is a local copy. The fields keep
    // what was typed, and form() returns those raw texts afterwards, so the cleaning has to happen
    // again when the group is written.
    TransactionPaymentEntry::GroupForm checked = form();
    const QStringList errors = TransactionPaymentEntry::ValidateEntry(checked);
    if (!errors.isEmpty()) {
        prompter_.showMessage(errors.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
        return;
    }
    // The flag must be set by the time exec() returns in run(); accept() is what ends it.
    saved = true;
    accept();
}

void TfrmNewCAS::btnCancelClick()
{
    cbGroup->setCurrentIndex(-1);
    reject();
}

// F3 (key down) or the character "r" on the group list or "Cancel" saves.
bool TfrmNewCAS::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == cbGroup || watched == btnCancel) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3 || key->text() == QLatin1String("r")) {
            btnSaveClick();
            // Returning true stops the key here, so the list does not also use "r" to search its
            // items. The comparison is case-sensitive: a capital "R" is passed on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
