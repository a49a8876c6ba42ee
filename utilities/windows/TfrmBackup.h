#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class Prompter;
}

// "Backup Reports": saves the receiver's reports folder and the shared key-ring folder into one zip
// archive, or restores the reports folder from such an archive. The zip work is ReportsBackup's; this
// window asks for the file, shows the progress and tells the outcome.
class TfrmBackup : public QDialog {
    Q_OBJECT

public:
    TfrmBackup(platform::Prompter &prompter, QWidget *parent = nullptr);

    QLabel *lblEndsProgram;   // says that the program closes with this window
    QLabel *Label39;
    QProgressBar *ArchiveMeter;
    QPushButton *btnBackup;
    QPushButton *btnRestore;
    QPushButton *btnCancel;

    // Keeps the folders and the receiver, then shows the window modally. The product folder is kept
    // for the interface's sake and not used.
    void DoBackupRestore(const QString &reportsFolder, const QString &rootDataPath, const QString &productFolder,
                         const QString &clearinghouseCode, const QString &submitterId);

private:
    void btnBackupClick();
    void btnRestoreClick();
    void setWorking(bool working);
    void showItem(const QString &item);
    void showDone(double done);

    platform::Prompter &prompter_;
    QString reportsFolder_;
    QString rootDataPath_;
    QString productFolder_;
    QString clearinghouseCode_;
    QString submitterId_;
};
