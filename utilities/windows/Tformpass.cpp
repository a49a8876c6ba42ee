#include "utilities/windows/Tformpass.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tformpass::Tformpass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formpass"));
    setModal(true);
    edtPass = new QLineEdit(this);
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setEchoMode(QLineEdit::Password);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtPass);
    layout->addLayout(buttons);
    resize(340, layout->sizeHint().height());

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int PromptPassword(const QString &prompt, QString *text, QWidget *parent)
{
    Tformpass form(parent);
    form.setWindowTitle(prompt);
    const int result = form.exec();
    if (result == QDialog::Accepted && text)
        *text = form.edtPass->text();
    return result;
}
