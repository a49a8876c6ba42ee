#include "utilities/windows/TfrmGenKey.h"

#include "platform/Prompter.h"
#include "utilities/KeyManager.h"
#include "utilities/windows/TfrmKeyGenProgress.h"
#include "utilities/windows/TfrmLibraryOutput.h"
#include "x12/TextFilters.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGenKey::TfrmGenKey(platform::Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmGenKey"));
    setWindowTitle(QStringLiteral("New PGP Key"));
    setModal(true);
    const auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtName = edit("edtName", false);
    edtEmail = edit("edtEmail", false);
    edtPwd1 = edit("edtPwd1", true);
    edtPwd2 = edit("edtPwd2", true);
    btnCreate = new QPushButton(QStringLiteral("Create"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Email Address"), edtEmail);
    form->addRow(QStringLiteral("Password"), edtPwd1);
    form->addRow(QStringLiteral("Confirm Password"), edtPwd2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnCreate, &QPushButton::clicked, this, &TfrmGenKey::btnCreateClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtName, &QLineEdit::editingFinished, this, &TfrmGenKey::edtNameExit);
}

QString TfrmGenKey::GetNewKey()
{
    result_.clear();
    exec();
    return result_;
}

void TfrmGenKey::showEvent(QShowEvent *event)
{
    if (!progress_)
        progress_ = new TfrmKeyGenProgress(this);
    for (QLineEdit *e : {edtName, edtEmail, edtPwd1, edtPwd2})
        e->clear();
    QDialog::showEvent(event);
}

void TfrmGenKey::edtNameExit()
{
    edtName->setText(x12::AlphaNumOnly(edtName->text(), true));
}

void TfrmGenKey::btnCreateClick()
{
    btnCreate->setEnabled(false);
    btnCancel->setEnabled(false);
    edtNameExit();
    const QString problem = KeyManager::passPhraseProblem(edtPwd1->text(), edtPwd2->text());
    if (!problem.isEmpty()) {
        prompter_.showMessage(problem, platform::Prompter::Icon::Warning);
    } else {
        progress_->show();
        QCoreApplication::processEvents();
        const KeyManager::NewKeyOutcome outcome =
            KeyManager::CreateKeyPair(edtName->text(), edtEmail->text(), edtPwd1->text(), edtPwd2->text());
        progress_->close();
        result_ = outcome.passPhrase;
        edtPwd1->clear();
        edtPwd2->clear();

        TfrmLibraryOutput output(this);
        output.showRecord(outcome.notice.join(QLatin1Char('\n')));
        output.exec();
    }
    reject();
    btnCreate->setEnabled(true);
    btnCancel->setEnabled(true);
}
