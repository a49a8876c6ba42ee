/*
 * Holds a user name and a password in two line edits, which are the only storage: userName,
 * password and setCredentials work directly on the fields. "OK" keeps their text, while "Cancel"
 * and Escape empty them before the dialog closes.
 */
#include "core/windows/TfrmLogin.h"

#include "core/windows/FixedDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent), edtUserName(new QLineEdit(this)), mePassword(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    mePassword->setObjectName(QStringLiteral("mePassword"));
    mePassword->setEchoMode(QLineEdit::Password);
    mePassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // "*"
    // textEdited comes only from the user's typing, so the setText below does not call this
    // handler again, and a name given through setCredentials keeps its case.
    connect(edtUserName, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end; without restoring it, a letter typed in the
            // middle of the name would throw the user out of place.
            const int cursor = edtUserName->cursorPosition();
            edtUserName->setText(upper);
            edtUserName->setCursorPosition(cursor);
        }
    });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User Name"), edtUserName);
    form->addRow(QStringLiteral("Password:"), mePassword);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &TfrmLogin::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TfrmLogin::Button2Click);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    makeFixedDialog(this);
}

QString TfrmLogin::userName() const
{
    return edtUserName->text();
}

QString TfrmLogin::password() const
{
    return mePassword->text();
}

void TfrmLogin::setCredentials(const QString &userName, const QString &password)
{
    edtUserName->setText(userName);
    mePassword->setText(password);
}

void TfrmLogin::Button1Click()
{
    accept();
}

void TfrmLogin::Button2Click()
{
    // Emptied before reject(), so whoever reacts to the rejection already reads empty credentials.
    edtUserName->clear();
    mePassword->clear();
    reject();
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Escape is "Cancel"; closing the window otherwise keeps the credentials.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Escape would only reject and leave both fields filled.
        Button2Click();
        return;
    }
    // Other keys keep the dialog's usual behaviour, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtUserName->setFocus();
}
