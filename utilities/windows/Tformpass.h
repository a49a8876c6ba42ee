#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The pass-phrase prompt: one masked edit under the caller's prompt as the caption, "Cancel" and
// "Ok" (the default button).
class Tformpass : public QDialog {
    Q_OBJECT

public:
    explicit Tformpass(QWidget *parent = nullptr);

    QLineEdit *edtPass;
    QPushButton *btnCancel;
    QPushButton *btnOk;
};

// Shows the prompt centred over `parent` with `prompt` as its caption; `text` receives what was
// entered only on "Ok". The result is the modal result (QDialog::Accepted on "Ok").
int PromptPassword(const QString &prompt, QString *text, QWidget *parent = nullptr);
