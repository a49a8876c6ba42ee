#pragma once

#include "transmission/dispatch/DispatchServices.h"
#include "transmission/session/FtpSession.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QPushButton;
class QTextEdit;
class TfrmProgress;

namespace platform {
class Prompter;
}

// "FTP session" (single instance frmFtp): the status window of every FTP, FTP over SSL and SFTP
// exchange with a clearinghouse. It runs one routine of the session table at a time (FtpSession),
// shown without being modal: the routine's own lines go to the top of the log, the server's replies
// to its end, and "Disconnect" stops a running exchange.
class TfrmFtp : public QDialog, public SessionRoutines {
    Q_OBJECT

public:
    struct Services {
        const TransmissionSettings &settings;
        platform::Prompter &prompter;
        TfrmProgress *frmProgress = nullptr;
        // Registers a sent file, or a fetched one, in the reports index.
        std::function<void(const QString &path, bool fetched)> addFile;
        // "Do not download Reports." of Connection Setup, read at each run.
        std::function<bool()> noDownload;
    };

    explicit TfrmFtp(Services services, QWidget *parent = nullptr);
    ~TfrmFtp() override;

    // SessionRoutines. The transfer client is built into the program: the FTP component is always set up.
    bool SetupFTP() override { return true; }
    bool runRoutine(const RoutineCall &call) override;
    int ReceivedFiles() const override { return ReceivedFiles_; }
    bool FileReceived() const override { return FileReceived_; }
    bool Connected() const override { return Connected_; }
    void watchUploads(const UploadWatch &watch) override { uploadWatch_ = watch; }
    UploadCheck checkUpload(const RoutineCall &call, const QString &remotePath, qint64 size, QString *detail) override;

    bool SendResult() const { return SendResult_; }
    bool isRunning() const { return running_; }
    // The reports that failed to download in the last run.
    const QStringList &failedDownloads() const { return failedDownloads_; }

    QGroupBox *GroupBox1;   // "FTP Status"
    QTextEdit *mmoStatus;
    QPushButton *Button2;   // "Disconnect"
    QPushButton *Button4;   // "Setup", never shown

public slots:
    void Button2Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent *event) override;   // FormShow: log cleared, ReceivedFiles 0

private:
    FtpSession::Hooks hooks();

    Services s_;
    std::unique_ptr<FtpSession> session_;
    bool running_ = false;
    bool SendResult_ = false;
    bool FileReceived_ = false;
    bool Connected_ = false;
    int ReceivedFiles_ = 0;
    QStringList failedDownloads_;
    UploadWatch uploadWatch_;
};
