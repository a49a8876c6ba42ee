/*
 * Offers the receiver choices as radio buttons and turns the chosen item into its code. A caller
 * may preselect with selectCode, then runs ChooseCHouse and reads selectedCode. The item texts are
 * the codes themselves, so no separate table links the two.
 */
#include "core/windows/TfrmChooseCHouse.h"

#include "core/data/ReceiverChoices.h"
#include "core/windows/FixedDialog.h"
#include "core/windows/RadioGroup.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChooseCHouse::TfrmChooseCHouse(QWidget *parent)
    : QDialog(parent), rgReceiver(new RadioGroup(QStringLiteral("Submit Claims to"), this))
{
    setObjectName(QStringLiteral("frmChooseCHouse"));
    setWindowTitle(QStringLiteral("Choose your receiver"));
    rgReceiver->setObjectName(QStringLiteral("rgReceiver"));
    rgReceiver->setItems(receiverChoices());

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgReceiver);
    layout->addWidget(buttons);
    // Wide enough for its caption in the title bar.
    rgReceiver->setMinimumWidth(260);
    makeFixedDialog(this);
}

int TfrmChooseCHouse::ChooseCHouse()
{
    const int result = exec();
    // exec() reports only which button closed the window, so the choice is tested as well: "OK"
    // with itemIndex() at -1 comes back as Rejected.
    return result == QDialog::Accepted && rgReceiver->itemIndex() >= 0 ? QDialog::Accepted : QDialog::Rejected;
}

void TfrmChooseCHouse::selectCode(const QString &code)
{
    // indexOf compares the whole text, case included, and gives -1 for an unknown code, which
    // setItemIndex takes as "no item".
    rgReceiver->setItemIndex(int(rgReceiver->items().indexOf(code)));
}

QString TfrmChooseCHouse::selectedCode() const
{
    return rgReceiver->selectedText();
}
