#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Generating Key": the notice shown while a key pair is made.
class TfrmKeyGenProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmKeyGenProgress(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
};
