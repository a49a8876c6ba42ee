#pragma once

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A fake bulletin board for dial-up tests: socat makes a pseudo-terminal for the session to dial on
// (modemDevice()) and runs fake_board.py, which plays the modem and the board, on the other end of
// the line. Both are started by start() and stopped by their pids when the object goes.
namespace dialuptest {

struct BoardOptions {
    QString board;                 // "carevu" or "availity"
    QString dial = "connect";      // or "busy", "nodialtone"
    bool noLogin = false;          // connects, then never shows a prompt
    bool dropUpload = false;       // hangs up once the upload has begun
    bool stallDownload = false;    // goes silent in the middle of a download
};

class FakeBoard {
public:
    FakeBoard();
    ~FakeBoard();

    bool start(const BoardOptions &options);
    QString error() const { return error_; }
    QString modemDevice() const { return dir_.file("modem"); }
    // Files the board holds for download (put them here before start()) and files uploaded to it.
    QString outbox() const { return dir_.file("outbox/"); }
    QString inbox() const { return dir_.file("inbox/"); }
    // The board's log, one entry per line, once the board has ended (it is stopped after 10 s).
    QStringList log();

private:
    QString logFile() const { return dir_.file("board.log"); }
    bool boardRunning() const;
    void stopBoard();

    testsupport::TempDir dir_;
    QProcess socat_;
    qint64 boardPid_ = 0;
    QString error_;
};

}  // namespace dialuptest
