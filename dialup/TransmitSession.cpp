#include "dialup/TransmitSession.h"

#include "dialup/BoardScript.h"
#include "dialup/HayesModem.h"
#include "dialup/ModemSettings.h"
#include "dialup/ReceivedReports.h"
#include "dialup/SessionDisplay.h"
#include "platform/Prompter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace dialup {

TransmitSession::TransmitSession(platform::Prompter &prompter, SessionDisplay &display, SessionTiming timing)
    : prompter_(prompter), display_(display), timing_(timing)
{
}

QString TransmitSession::elapsedText() const
{
    if (!dialling_ || !DialStart.isValid())
        return QString();
    const qint64 seconds = DialStart.secsTo(QDateTime::currentDateTime());
    return QStringLiteral("Elapsed Time: %1:%2")
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TransmitSession::abort()
{
    Aborted = true;
    hangUp();
    display_.closeWindow();
}

// ---- sessions -------------------------------------------------------------------------------------

bool TransmitSession::Cv_EDI(const QString &fileName, const QString &phone, const QString &userId,
                             const QString &password, const QString &protocol, const QString &reportPath,
                             int &receivedCount)
{
    return sendSession(Board::CareVu, fileName, phone, userId, password, QStringLiteral("TAPI"), protocol,
                       reportPath, receivedCount);
}

bool TransmitSession::Av_EDI(const QString &fileName, const QString &phone, const QString &userId,
                             const QString &password, const QString &mode, const QString &protocol,
                             const QString &reportPath, int &receivedCount)
{
    return sendSession(Board::Availity, fileName, phone, userId, password, mode, protocol, reportPath, receivedCount);
}

void TransmitSession::Cv_ReceiveOnly(const QString &phone, const QString &userId, const QString &password,
                                     const QString &protocol, const QString &reportPath, int &receivedCount)
{
    receiveSession(Board::CareVu, phone, userId, password, QStringLiteral("TAPI"), protocol, reportPath, receivedCount);
}

void TransmitSession::Av_ReceiveOnly(const QString &phone, const QString &userId, const QString &password,
                                     const QString &mode, const QString &protocol, const QString &reportPath,
                                     int &receivedCount)
{
    receiveSession(Board::Availity, phone, userId, password, mode, protocol, reportPath, receivedCount);
}

void TransmitSession::beginSession(const QString &mode, const QString &reportPath)
{
    ConnectMode = mode.toUpper();
    display_.showTrying(QString());
    ReportPath = reportPath;
    Aborted = false;
    display_.showWindow(ReportPath);
    clearReports();
}

bool TransmitSession::dialBoard(Board board, const QString &phone, const QString &userId, const QString &password)
{
    return board == Board::CareVu ? DialCv(phone, userId, password) : DialBBS(phone, userId, password);
}

// Downloads unless aborted or dropped; after a send the Availity board is given time to take the file.
void TransmitSession::downloadReports(Board board, bool afterSend, const QString &protocol)
{
    if (Aborted || !portOpen())
        return;
    if (board == Board::CareVu)
        CvReceiveFile(ReportPath, protocol);
    else
        AvReceiveFile(!afterSend, 1, ReportPath, protocol);
}

void TransmitSession::finishSession(int &receivedCount)
{
    if (portOpen())
        QuitConnection();
    receivedCount = int(reports_.size());
    endSession();
}

bool TransmitSession::sendSession(Board board, const QString &fileName, const QString &phone, const QString &userId,
                                  const QString &password, const QString &mode, const QString &protocol,
                                  const QString &reportPath, int &receivedCount)
{
    const QString chosenProtocol = protocol.toUpper();
    beginSession(mode, reportPath);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        prompter_.showMessage(QStringLiteral("File ") + fileName + QStringLiteral(" could not be found."),
                              platform::Prompter::Icon::Error);
        display_.closeWindow();
        return false;
    }
    if (!dialBoard(board, phone, userId, password)) {
        endSession();
        prompter_.showMessage(QStringLiteral("Failed to Connect to BBS."), platform::Prompter::Icon::Error);
        return false;
    }
    if (board == Board::Availity)
        status(QStringLiteral("Connected"));
    bool result = false;
    if (!Aborted && portOpen())
        result = board == Board::CareVu ? CvSendFile(fileName, chosenProtocol, true) : SendFile(fileName, chosenProtocol);
    downloadReports(board, true, chosenProtocol);
    finishSession(receivedCount);
    return result;
}

void TransmitSession::receiveSession(Board board, const QString &phone, const QString &userId, const QString &password,
                                     const QString &mode, const QString &protocol, const QString &reportPath,
                                     int &receivedCount)
{
    const QString chosenProtocol = protocol.toUpper();
    beginSession(mode, reportPath);
    if (!dialBoard(board, phone, userId, password)) {
        status(QStringLiteral("Failed to Connect."));
        endSession();
        return;
    }
    status(QStringLiteral("Connected"));
    downloadReports(board, false, chosenProtocol);
    finishSession(receivedCount);
}

void TransmitSession::endSession()
{
    dialling_ = false;
    hangUp();
    display_.closeWindow();
}

// ---- connection layer -----------------------------------------------------------------------------

bool TransmitSession::connectModem(const QString &phone)
{
    device_ = modemsettings::ReadModemName();
    if (device_.isEmpty())
        device_ = display_.chooseModem();
    if (device_.isEmpty()) {
        ConnectFailed = true;
        return false;
    }
    dialling_ = true;
    if (!line_.open(device_, modemsettings::baudRate())) {
        ConnectFailed = true;
        return false;
    }
    status(QStringLiteral("Status: Dialing modem."));
    QElapsedTimer connectTimer;
    connectTimer.start();
    const int connectTimeoutMs = timing_.secondsMs(SessionTiming::ConnectTimeoutSeconds);
    const auto stop = [&] {
        processMessages();
        return Aborted || connectTimer.elapsed() >= connectTimeoutMs;
    };
    const hayes::DialResult result = hayes::dial(line_, phone, timing_.ticksMs(WaitTicks), connectTimeoutMs, stop);
    if (result == hayes::DialResult::Connected && !Aborted) {
        inCall_ = true;
        return true;
    }
    ConnectFailed = true;
    if (result == hayes::DialResult::NoDialtone)
        prompter_.showMessage(QStringLiteral("No dialtone detected"), platform::Prompter::Icon::Error);
    hangUp();
    return false;
}

void TransmitSession::hangUp()
{
    line_.hangUp(inCall_, timing_.secondsMs(1));
    inCall_ = false;
}

// ---- dialogue conventions -------------------------------------------------------------------------

// Runs the event loop for a moment, so that the window, its timers and the line's events act.
void TransmitSession::processMessages()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

void TransmitSession::status(const QString &text)
{
    display_.showStatus(text);
}

void TransmitSession::sendText(const QByteArray &text)
{
    line_.send(text);
}

void TransmitSession::sendEnter()
{
    line_.send(QByteArrayLiteral("\r"));
}

bool TransmitSession::waitFor(const Prompt &prompt)
{
    return line_.waitFor(prompt.text, prompt.cs, timing_.ticksMs(WaitTicks));
}

void TransmitSession::pauseTicks(int ticks)
{
    QThread::msleep(ulong(timing_.ticksMs(ticks)));
}

void TransmitSession::scriptPause()
{
    QElapsedTimer timer;
    timer.start();
    const int ms = timing_.secondsMs(SessionTiming::ScriptTimeoutSeconds);
    while (timer.elapsed() < ms && !Aborted)
        processMessages();
}

void TransmitSession::chooseProtocol(const QString &protocol)
{
    if (protocol == QLatin1String("YMODEM")) {
        protocolChoice_ = LineTransfer::Protocol::Ymodem;
        status(QStringLiteral("Status: Choosing YModem"));
        sendText("y");
    } else {
        protocolChoice_ = LineTransfer::Protocol::Zmodem;
        status(QStringLiteral("Status: Choosing ZModem."));
        sendText("z");
    }
}

bool TransmitSession::transfer(LineTransfer &transfer, bool receive)
{
    const int quietLimitMs = timing_.secondsMs(SessionTiming::ReceiveTimeoutSeconds);
    QElapsedTimer started;
    started.start();
    while (transfer.inProgress() && !Aborted && portOpen()) {
        processMessages();
        line_.poll();
        // A download that has had no byte from the board for this long is over.
        if (receive && qMin(line_.quietMs(), started.elapsed()) >= quietLimitMs)
            break;
    }
    transfer.stop();
    return transfer.succeeded();
}

void TransmitSession::receiveInto(const QString &reportPath)
{
    LineTransfer download(line_, protocolChoice_);
    if (!download.startReceive(reportPath))
        return;
    transfer(download, true);
    // The restricted receiver removes what it did not receive whole: what is left came through.
    reports_ += receivedreports::takeInto(download.receiveFolder(), reportPath);
    display_.showReports(reports_);
}

void TransmitSession::clearReports()
{
    reports_.clear();
    display_.showReports(reports_);
}

}  // namespace dialup
