#include "tests/dialup/FakeBoard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>

namespace dialuptest {

FakeBoard::FakeBoard()
{
    QDir().mkpath(outbox());
    QDir().mkpath(inbox());
}

FakeBoard::~FakeBoard()
{
    stopBoard();
    if (socat_.state() != QProcess::NotRunning) {
        socat_.terminate();
        if (!socat_.waitForFinished(5000)) {
            socat_.kill();
            socat_.waitForFinished(5000);
        }
    }
}

bool FakeBoard::start(const BoardOptions &options)
{
    QStringList board = {"python3", testsupport::sourceDir() + "/tests/dialup/fake_board.py", "--log", logFile(),
                         "--board", options.board, "--dial", options.dial, "--inbox", inbox(), "--outbox", outbox()};
    if (options.noLogin)
        board << "--no-login";
    if (options.dropUpload)
        board << "--drop-upload";
    if (options.stallDownload)
        board << "--stall-download";
    // socat closes the pseudo-terminal shortly after the board ends: the line drops.
    socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat_.start("socat", {"-t", "0.1", "pty,raw,echo=0,link=" + modemDevice(), "EXEC:" + board.join(' ') + ",pipes"});
    if (!socat_.waitForStarted(testsupport::serverStartMs)) {
        error_ = "socat: " + socat_.errorString();
        return false;
    }
    // The board is ready once its log exists (it writes its pid first).
    for (int waited = 0; !(QFileInfo::exists(modemDevice()) && QFileInfo::exists(logFile())); waited += 20) {
        if (waited > testsupport::serverStartMs || socat_.state() == QProcess::NotRunning) {
            error_ = "the board did not start";
            return false;
        }
        QThread::msleep(20);
    }
    boardPid_ = testsupport::readFile(logFile() + ".pid").toInt();
    return boardPid_ > 0;
}

// The pid is the board's only while that process still runs the board script.
bool FakeBoard::boardRunning() const
{
    if (boardPid_ <= 0)
        return false;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(boardPid_));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(logFile().toLocal8Bit());
}

void FakeBoard::stopBoard()
{
    if (boardRunning())
        ::kill(boardPid_, SIGTERM);
}

QStringList FakeBoard::log()
{
    for (int waited = 0; boardRunning() && waited < 10000; waited += 20)
        QThread::msleep(20);
    stopBoard();
    QString text = QString::fromLatin1(testsupport::readFile(logFile()));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace dialuptest
