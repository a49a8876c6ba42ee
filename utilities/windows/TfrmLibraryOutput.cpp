#include "utilities/windows/TfrmLibraryOutput.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmLibraryOutput::TfrmLibraryOutput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(QStringLiteral("Information"));
    setModal(true);
    mmoOutput = new QTextEdit(this);
    mmoOutput->setObjectName(QStringLiteral("mmoOutput"));
    mmoOutput->setReadOnly(true);
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mmoOutput);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmLibraryOutput::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmLibraryOutput::showRecord(const QString &text)
{
    QFont font = mmoOutput->font();
    font.setPointSize(14);
    mmoOutput->setFont(font);
    mmoOutput->setPlainText(text);
}

void TfrmLibraryOutput::btnPrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        mmoOutput->document()->print(&printer);
}
