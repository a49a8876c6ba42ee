#pragma once

#include <QDialog>
#include <QString>

class TfrmProgress;

namespace platform {
class Prompter;
}

// "Tessaline Update": the updater's main window. Showing it does the work (FormShow): the file named
// by the address is downloaded and put in place, a message tells what could not be done, and the
// program ends with exit code 0 when the file was replaced, 1 otherwise.
class TfrmCVUpdate : public QDialog {
    Q_OBJECT

public:
    TfrmCVUpdate(QString address, TfrmProgress *progress, platform::Prompter *prompter);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QString address_;
    TfrmProgress *progress_;
    platform::Prompter *prompter_;
    bool started_ = false;
};
