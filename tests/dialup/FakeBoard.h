#pragma once

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A fake bulletin board for dial-up tests: socat makes a pseudo-terminal pair, fake_board.py plays
// the modem and the board on one end, the session dials on the other (modemDevice()). Both processes
// are started by start() and stopped by their pids when the object goes.
namespace dialuptest {

struct BoardOptions {
    QString board;                 // "carevu" or "availity"
    QString dial = "connect";      // or "busy", "nodialtone"
    bool noLogin = false;          // connects, then never shows a prompt
    bool dropUpload = false;       // hangs up once the upload has begun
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
    // The board's log so far, one entry per line; waits (bounded) for the board to finish first.
    QStringList log();

private:
    void stop(QProcess &process);

    testsupport::TempDir dir_;
    QProcess socat_;
    QProcess board_;
    QString error_;
};

}  // namespace dialuptest
