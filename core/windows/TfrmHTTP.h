#pragma once

#include <QDialog>

// "HTTP Setup": created at start like every other window; nothing in the program shows or uses it.
class TfrmHTTP : public QDialog {
    Q_OBJECT

public:
    explicit TfrmHTTP(QWidget *parent = nullptr);
};
