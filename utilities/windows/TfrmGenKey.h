#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TfrmKeyGenProgress;

namespace platform {
class Prompter;
}

// "New PGP Key": makes the practice's key pair from a name, an e-mail address and a pass phrase typed
// twice, then shows what to print and keep (never the pass phrase).
class TfrmGenKey : public QDialog {
    Q_OBJECT

public:
    TfrmGenKey(platform::Prompter &prompter, QWidget *parent = nullptr);

    QLineEdit *edtName;
    QLineEdit *edtEmail;
    QLineEdit *edtPwd1;
    QLineEdit *edtPwd2;
    QPushButton *btnCreate;
    QPushButton *btnCancel;

    // Shows the dialog modally; the pass phrase of the key it made, empty when none was made.
    QString GetNewKey();

    // The notice window shown while the key is made; null until the dialog is first shown.
    TfrmKeyGenProgress *progressWindow() const { return progress_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnCreateClick();
    void edtNameExit();

    platform::Prompter &prompter_;
    TfrmKeyGenProgress *progress_ = nullptr;
    QString result_;
};
