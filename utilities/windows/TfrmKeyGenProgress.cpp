#include "utilities/windows/TfrmKeyGenProgress.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmKeyGenProgress::TfrmKeyGenProgress(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeyGenProgress"));
    setWindowTitle(QStringLiteral("Generating Key"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral(
        "Key generation may take some time, generally less than a minute.\n"
        "It needs a lot of random background data to make the key.\n"
        "You can help produce it by tapping the Control, Shift, Alt and Caps Lock keys."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    resize(460, 130);
}
