#include "utilities/windows/TfrmTrustLevel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmTrustLevel::TfrmTrustLevel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrustLevel"));
    setWindowTitle(QStringLiteral("Select Trust Level"));
    setModal(true);
    rgTrustLevel = new QGroupBox(QStringLiteral("Trust Level"), this);
    rgTrustLevel->setObjectName(QStringLiteral("rgTrustLevel"));
    buttons_ = new QButtonGroup(this);
    auto *items = new QVBoxLayout(rgTrustLevel);
    const QStringList captions = {QStringLiteral("I Don't Know"), QStringLiteral("I do NOT trust"), QStringLiteral("I trust marginally"),
                                  QStringLiteral("I trust fully"), QStringLiteral("I trust ultimately")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions[i], rgTrustLevel);
        buttons_->addButton(item, i);
        items->addWidget(item);
        trustItems << item;
    }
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
    // An exclusive group keeps one button checked: the choice is cleared with the group open.
    buttons_->setExclusive(false);
    for (QRadioButton *item : trustItems)
        item->setChecked(false);
    buttons_->setExclusive(true);
    if (exec() != QDialog::Accepted || buttons_->checkedId() < 0)
        return {};
    return QString::number(buttons_->checkedId() + 1);
}
