// The dialogues of TransmitSession with the two bulletin boards: log on, upload, download, log off.
// Every step runs only while the line is open; a step that finds it closed ends the dialogue. A
// prompt that does not come in time lets the dialogue go on, except on log-on: the user ID and the
// password are only ever sent to the board's own prompts.
#include "dialup/BoardScript.h"
#include "dialup/ModemSettings.h"
#include "dialup/SessionDisplay.h"
#include "dialup/TransmitSession.h"

#include <QElapsedTimer>

namespace dialup {

bool TransmitSession::DialCv(const QString &phone, const QString &userId, const QString &password)
{
    display_.showUserId(QStringLiteral("UserID:"));
    return logOn(careVuBoard(), phone, userId, password, true);
}

bool TransmitSession::DialBBS(const QString &phone, const QString &userId, const QString &password)
{
    return logOn(availityBoard(), phone, userId, password, false);
}

bool TransmitSession::logOn(const BoardScript &board, const QString &phone, const QString &userId,
                            const QString &password, bool showUserId)
{
    ConnectFailed = false;
    DialStart = QDateTime::currentDateTime();
    if (!connectModem(phone))
        return false;

    status(QStringLiteral("Status: Sending username."));
    if (!waitFor(board.login)) {
        hangUp();
        return false;
    }
    sendText(userId.toLatin1());
    sendEnter();
    if (showUserId)
        display_.showUserId(QLatin1Char('*') + userId + QLatin1Char('*'));

    status(QStringLiteral("Status: Sending password."));
    if (!waitFor(board.password)) {
        hangUp();
        return false;
    }
    sendText(password.toLatin1());
    sendEnter();

    status(QStringLiteral("Status: continuing."));
    waitFor(board.afterLogin);
    sendEnter();

    status(QStringLiteral("Status: Waiting for menu."));
    waitFor(board.mainMenu);

    if (portOpen())
        modemsettings::SaveModemName(device_);
    return portOpen();
}

bool TransmitSession::CvSendFile(const QString &fileName, const QString &protocol, bool enter)
{
    return upload(careVuBoard(), fileName, protocol, enter);
}

bool TransmitSession::SendFile(const QString &fileName, const QString &protocol)
{
    return upload(availityBoard(), fileName, protocol, true);
}

bool TransmitSession::upload(const BoardScript &board, const QString &fileName, const QString &protocol, bool enter)
{
    if (!portOpen())
        return UploadOK;
    status(QStringLiteral("Status: Choosing to send file."));
    sendText(board.uploadKey);
    if (enter)
        sendEnter();

    if (!portOpen())
        return UploadOK;
    waitFor(board.uploadProtocol);
    chooseProtocol(protocol);

    if (!portOpen())
        return UploadOK;
    waitFor(board.uploadStart);

    if (!Aborted && portOpen()) {
        pauseTicks(board.uploadPauseTicks);
        status(QStringLiteral("Status: Uploading file."));
        LineTransfer send(line_, protocolChoice_);
        UploadOK = false;   // the transmit has started
        if (send.startSend(fileName))
            UploadOK = transfer(send, false);
        status(QStringLiteral("Status: Waiting to finish upload."));
    }

    if (!portOpen())
        return UploadOK;
    waitFor(board.afterUpload);
    sendEnter();
    status(QStringLiteral("Status: Waiting for menu."));

    if (!portOpen())
        return UploadOK;
    waitFor(board.mainMenu);
    return UploadOK;
}

void TransmitSession::CvReceiveFile(const QString &reportPath, const QString &protocol)
{
    const BoardScript &board = careVuBoard();
    const CareVuDownload &download = careVuDownload();
    clearReports();
    display_.showTrying(QStringLiteral("___"));
    if (!portOpen())
        return;
    status(QStringLiteral("Status: Choosing to download files."));
    sendText(board.downloadKey);
    sendEnter();

    if (!portOpen())
        return;
    if (waitFor(download.nothingWaiting)) {
        sendEnter();
    } else if (portOpen()) {
        // No "continue" in time: messages are waiting.
        chooseProtocol(protocol);
        waitFor(download.allMessages);
        status(QStringLiteral("Status: Choosing all messages."));
        sendText(board.allMessagesKey);
        status(QStringLiteral("Status: Receiving File(s)."));
        if (!Aborted && portOpen()) {
            pauseTicks(PauseTicks);
            receiveInto(reportPath);
        }
    }

    if (!portOpen())
        return;
    status(QStringLiteral("Status: Waiting on menu."));
    waitFor(board.mainMenu);
}

void TransmitSession::AvReceiveFile(bool skipPause, int attempts, const QString &reportPath, const QString &protocol)
{
    clearReports();
    attempts = qMax(1, attempts);
    for (int i = 1; i <= attempts; ++i) {
        display_.showTrying(QStringLiteral("Trying mailbox %1 of %2 times.").arg(i).arg(attempts));
        availityMailboxAttempt(skipPause, reportPath, protocol);
    }
}

void TransmitSession::availityMailboxAttempt(bool skipPause, const QString &reportPath, const QString &protocol)
{
    const BoardScript &board = availityBoard();
    const AvailityMailbox &mailbox = availityMailbox();
    if (!skipPause) {
        status(QStringLiteral("Status: Giving BBS time to process file before checking mailbox."));
        if (!Aborted)
            scriptPause();
    }
    if (!portOpen())
        return;
    sendText(mailbox.mailboxKey);
    sendEnter();
    waitFor(mailbox.pattern);
    sendEnter();

    if (!portOpen())
        return;
    if (waitFor(mailbox.noFiles)) {
        waitFor(mailbox.patternOrQuit);
        sendText(board.quitKey);
    } else if (portOpen()) {
        // Files are waiting: leave the listing and take them from the download menu.
        sendText(board.quitKey);
        sendEnter();
        status(QStringLiteral("Status: Waiting on menu."));
        waitFor(board.mainMenu);
        status(QStringLiteral("Status: Selecting download."));
        sendText(board.downloadKey);
        sendEnter();
        waitFor(mailbox.downloadProtocol);
        chooseProtocol(protocol);
        waitFor(mailbox.allMessages);
        status(QStringLiteral("Status: Choosing to download all messages."));
        sendText(board.allMessagesKey);
        waitFor(mailbox.downloadStart);
        status(QStringLiteral("Status: Downloading all messages."));
        if (!Aborted && portOpen()) {
            pauseTicks(PauseTicks);
            receiveInto(reportPath);
            status(QStringLiteral("Status: Waiting to finish download."));
        }
        if (!portOpen())
            return;
        waitFor(mailbox.afterDownload);
        sendEnter();
    }

    if (!portOpen())
        return;
    status(QStringLiteral("Status: Waiting on menu."));
    waitFor(board.mainMenu);
}

void TransmitSession::QuitConnection()
{
    if (!portOpen())
        return;
    status(QStringLiteral("Status: Hanging up."));
    sendText(careVuBoard().quitKey);
    sendEnter();
    // The board drops the line once it has logged the user off.
    QElapsedTimer timer;
    timer.start();
    const int ms = timing_.secondsMs(SessionTiming::ScriptTimeoutSeconds);
    while (portOpen() && timer.elapsed() < ms) {
        processMessages();
        line_.poll();
    }
    hangUp();
    status(QStringLiteral("Status: Disconnected from BBS."));
}

}  // namespace dialup
