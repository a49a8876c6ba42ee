#include "tests/dialup/FakeBoard.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace dialuptest {

FakeBoard::FakeBoard()
{
    QDir().mkpath(outbox());
    QDir().mkpath(inbox());
}

FakeBoard::~FakeBoard()
{
    stop(board_);
    stop(socat_);
}

bool FakeBoard::start(const BoardOptions &options)
{
    socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat_.start("socat", {"pty,raw,echo=0,link=" + modemDevice(), "pty,raw,echo=0,link=" + dir_.file("board")});
    if (!socat_.waitForStarted(10000)) {
        error_ = "socat: " + socat_.errorString();
        return false;
    }
    for (int waited = 0; !(QFileInfo::exists(modemDevice()) && QFileInfo::exists(dir_.file("board"))); waited += 20) {
        if (waited > 10000) {
            error_ = "socat made no pseudo-terminals";
            return false;
        }
        QThread::msleep(20);
    }
    QStringList arguments = {testsupport::sourceDir() + "/tests/dialup/fake_board.py", "--device", dir_.file("board"),
                             "--log", dir_.file("board.log"), "--board", options.board, "--dial", options.dial,
                             "--inbox", inbox(), "--outbox", outbox()};
    if (options.noLogin)
        arguments << "--no-login";
    if (options.dropUpload)
        arguments << "--drop-upload";
    board_.setProcessChannelMode(QProcess::ForwardedChannels);
    board_.start("python3", arguments);
    if (!board_.waitForStarted(10000)) {
        error_ = "python3: " + board_.errorString();
        return false;
    }
    // The board has the line once it has opened its log.
    for (int waited = 0; !QFileInfo::exists(dir_.file("board.log")); waited += 20) {
        if (waited > 10000 || board_.state() == QProcess::NotRunning) {
            error_ = "the board did not start";
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

QStringList FakeBoard::log()
{
    board_.waitForFinished(10000);
    QString text = QString::fromLatin1(testsupport::readFile(dir_.file("board.log")));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void FakeBoard::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace dialuptest
