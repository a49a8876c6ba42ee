#pragma once

#include "dialup/LineTransfer.h"
#include "dialup/SerialLine.h"
#include "dialup/SessionTiming.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {
class Prompter;
}

namespace dialup {

class SessionDisplay;
struct BoardScript;
struct Prompt;

// One modem session with a clearinghouse bulletin board: dial and log on, upload one claim file,
// download the waiting reports into the report folder, log off. The CareVu board is reached by the
// Cv_ sessions, the Availity board by the Av_ sessions. The session runs on the caller's thread;
// its transfer waits, pauses and dialling run the event loop so that abort() and the window's timers
// act there; prompt waits do not.
class TransmitSession {
public:
    TransmitSession(platform::Prompter &prompter, SessionDisplay &display, SessionTiming timing = {});

    bool Cv_EDI(const QString &fileName, const QString &phone, const QString &userId, const QString &password,
                const QString &protocol, const QString &reportPath, int &receivedCount);
    bool Av_EDI(const QString &fileName, const QString &phone, const QString &userId, const QString &password,
                const QString &mode, const QString &protocol, const QString &reportPath, int &receivedCount);
    void Cv_ReceiveOnly(const QString &phone, const QString &userId, const QString &password,
                        const QString &protocol, const QString &reportPath, int &receivedCount);
    void Av_ReceiveOnly(const QString &phone, const QString &userId, const QString &password, const QString &mode,
                        const QString &protocol, const QString &reportPath, int &receivedCount);

    // "&Abort": stops every further step and drops the call.
    void abort();

    // Where the received files now lie, in the order they were taken.
    const QStringList &receivedFiles() const { return reports_; }
    // "Elapsed Time: mm:ss" since dialling began; empty before.
    QString elapsedText() const;
    bool isAborted() const { return Aborted; }

private:
    enum class Board { CareVu, Availity };

    // Dialogues with the boards.
    bool DialCv(const QString &phone, const QString &userId, const QString &password);
    bool DialBBS(const QString &phone, const QString &userId, const QString &password);
    bool CvSendFile(const QString &fileName, const QString &protocol, bool enter);
    bool SendFile(const QString &fileName, const QString &protocol);
    void CvReceiveFile(const QString &reportPath, const QString &protocol);
    void AvReceiveFile(bool skipPause, int attempts, const QString &reportPath, const QString &protocol);
    void QuitConnection();

    bool logOn(const BoardScript &board, const QString &phone, const QString &userId, const QString &password,
               bool showUserId);
    bool upload(const BoardScript &board, const QString &fileName, const QString &protocol, bool enter);
    void availityMailboxAttempt(bool skipPause, const QString &reportPath, const QString &protocol);

    // Sessions.
    bool sendSession(Board board, const QString &fileName, const QString &phone, const QString &userId,
                     const QString &password, const QString &mode, const QString &protocol,
                     const QString &reportPath, int &receivedCount);
    void receiveSession(Board board, const QString &phone, const QString &userId, const QString &password,
                        const QString &mode, const QString &protocol, const QString &reportPath,
                        int &receivedCount);
    void beginSession(const QString &mode, const QString &reportPath);
    bool dialBoard(Board board, const QString &phone, const QString &userId, const QString &password);
    void downloadReports(Board board, bool afterSend, const QString &protocol);
    void finishSession(int &receivedCount);
    void endSession();

    // Connection layer.
    bool connectModem(const QString &phone);
    void hangUp();

    // Dialogue conventions.
    static void processMessages();
    void status(const QString &text);
    void sendText(const QByteArray &text);
    void sendEnter();
    bool waitFor(const Prompt &prompt);
    void pauseTicks(int ticks);
    void scriptPause();
    void chooseProtocol(const QString &protocol);
    bool transfer(LineTransfer &transfer, bool receive);
    void receiveInto(const QString &reportPath);
    void clearReports();
    bool portOpen() const { return line_.isOpen(); }

    platform::Prompter &prompter_;
    SessionDisplay &display_;
    SessionTiming timing_;
    SerialLine line_;
    LineTransfer::Protocol protocolChoice_ = LineTransfer::Protocol::Zmodem;
    QString device_;
    QStringList reports_;
    bool dialling_ = false;
    bool inCall_ = false;   // the modem is connected to the board (data mode)

    // The session window's state.
    QString ConnectMode;
    QString ReportPath;
    bool Aborted = false;
    bool ConnectFailed = false;
    bool UploadOK = false;
    int WaitTicks = SessionTiming::WaitTicks;
    int PauseTicks = SessionTiming::PauseTicks;
    QDateTime DialStart;
};

}  // namespace dialup
