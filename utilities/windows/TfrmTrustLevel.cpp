#include "utilities/windows/TfrmTrustLevel.h"

#include "core/windows/RadioGroup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTrustLevel::TfrmTrustLevel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrustLevel"));
    setWindowTitle(QStringLiteral("Select Trust Level"));
    setModal(true);
    rgTrustLevel = new RadioGroup(QStringLiteral("Trust Level"), this);
    rgTrustLevel->setObjectName(QStringLiteral("rgTrustLevel"));
    rgTrustLevel->setItems({QStringLiteral("I Don't Know"), QStringLiteral("I do NOT trust"), QStringLiteral("I trust marginally"),
                            QStringLiteral("I trust fully"), QStringLiteral("I trust ultimately")});
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgTrustLevel);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmTrustLevel::InputTrustLevel()
{
    rgTrustLevel->setItemIndex(-1);
    if (exec() != QDialog::Accepted || rgTrustLevel->itemIndex() < 0)
        return {};
    return QString::number(rgTrustLevel->itemIndex() + 1);
}
