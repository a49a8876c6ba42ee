#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>

#include <functional>

namespace dialup {

// The modem's serial line. Bytes from the modem collect in a buffer that prompt waits search; while a
// file transfer runs they go to the transfer instead (`setSink`). The line counts as open while the
// port is open and the modem has not dropped the call: a port error (a pseudo-terminal whose other
// side went away) or the modem's "NO CARRIER" between transfers closes it.
class SerialLine : public QObject {
    Q_OBJECT
public:
    SerialLine();
    ~SerialLine() override;

    // Opens `device` (a path such as "/dev/ttyS0" or a pseudo-terminal) at `baudRate`, 8N1, RTS/CTS.
    bool open(const QString &device, qint32 baudRate);
    bool isOpen() const;
    QString errorText() const { return error_; }

    // Writes and flushes; nothing happens on a closed line.
    void send(const QByteArray &bytes);
    // Waits up to `timeoutMs` for `text` among the bytes received since the last match, without
    // running the event loop. A match consumes the buffer up to its end. False when the time runs
    // out or the line closes first.
    bool waitFor(const QByteArray &text, Qt::CaseSensitivity cs, int timeoutMs);
    // Waits up to `timeoutMs` for the first of `texts` to arrive in a line ending with CR or LF;
    // returns its index (and consumes through it), or -1.
    int waitForAnyLine(const QList<QByteArray> &texts, int timeoutMs, const std::function<bool()> &stop);
    // Reads what the port holds now (for loops that run the event loop).
    void poll();

    // While a sink is set every received byte goes to it, the buffer first; bytes that it does not
    // take (it returns false) stay in the buffer. Null ends the hand-over.
    void setSink(std::function<bool(const QByteArray &)> sink);
    // Milliseconds since a byte last arrived (since opening when none has).
    qint64 quietMs() const { return lastByte_.elapsed(); }

    // Drops the call and closes the port. In a call (`inCall`) the modem is first taken back to
    // command mode by the Hayes escape ("+++" between two quiet times of `guardMs`); then "ATH0"
    // hangs up, and DTR goes off too, for a modem set to hang up on it.
    void hangUp(bool inCall, int guardMs);

private:
    void readAvailable();
    void lineDropped();
    void takeBytes(const QByteArray &bytes);

    QSerialPort port_;
    QByteArray buffer_;
    std::function<bool(const QByteArray &)> sink_;
    QElapsedTimer lastByte_;
    bool carrierLost_ = false;
    QString error_;
};

}  // namespace dialup
