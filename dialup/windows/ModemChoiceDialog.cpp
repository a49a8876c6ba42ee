#include "dialup/windows/ModemChoiceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSerialPortInfo>
#include <QVBoxLayout>

ModemChoiceDialog::ModemChoiceDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modem Selection"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Modem port:"), this));
    cbDevice = new QComboBox(this);
    cbDevice->setObjectName(QStringLiteral("cbDevice"));
    cbDevice->setEditable(true);
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        cbDevice->addItem(port.systemLocation());
    layout->addWidget(cbDevice);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString ModemChoiceDialog::choose(QWidget *parent)
{
    ModemChoiceDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.cbDevice->currentText().trimmed();
}
