#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

// The library's "Information" window: a text for the user to read and print (the record of a new
// key). The program's own output window belongs to the program, not to the library.
class TfrmLibraryOutput : public QDialog {
    Q_OBJECT

public:
    explicit TfrmLibraryOutput(QWidget *parent = nullptr);

    // Shows a record the user is to keep (a new key's pass phrase and fingerprint) in large type.
    void showRecord(const QString &text);

    QTextEdit *mmoOutput;
    QPushButton *btnPrint;
    QPushButton *btnClose;

private:
    void btnPrintClick();
};
