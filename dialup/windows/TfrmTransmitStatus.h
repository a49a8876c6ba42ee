#pragma once

#include "dialup/SessionDisplay.h"
#include "dialup/TransmitSession.h"

#include <QDialog>
#include <QTimer>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Prompter;
}

// "Transmit Status": the small window of one dial-up session. It shows the session's status, the
// elapsed time, the mailbox attempt, the report folder and the received files, and offers "&Abort";
// the session itself (dialling, the board's dialogue, the transfers) is a dialup::TransmitSession.
class TfrmTransmitStatus : public QDialog, private dialup::SessionDisplay {
    Q_OBJECT
public:
    TfrmTransmitStatus(platform::Prompter &prompter, QWidget *owner, dialup::SessionTiming timing = {});

    bool Cv_EDI(const QString &fileName, const QString &phone, const QString &userId, const QString &password,
                const QString &protocol, const QString &reportPath, int &receivedCount);
    bool Av_EDI(const QString &fileName, const QString &phone, const QString &userId, const QString &password,
                const QString &mode, const QString &protocol, const QString &reportPath, int &receivedCount);
    void Cv_ReceiveOnly(const QString &phone, const QString &userId, const QString &password,
                        const QString &protocol, const QString &reportPath, int &receivedCount);
    void Av_ReceiveOnly(const QString &phone, const QString &userId, const QString &password, const QString &mode,
                        const QString &protocol, const QString &reportPath, int &receivedCount);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPlainTextEdit *mmoReports = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer tmrElapsedTime;

private:
    void Button1Click();
    void tmrElapsedTimeTimer();
    void reject() override;

    void showWindow(const QString &reportPath) override;
    void closeWindow() override;
    void showStatus(const QString &status) override;
    void showTrying(const QString &text) override;
    void showUserId(const QString &text) override;
    void showReports(const QStringList &files) override;
    QString chooseModem() override;

    dialup::TransmitSession session_;
};
