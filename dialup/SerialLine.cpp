#include "dialup/SerialLine.h"

#include <QDeadlineTimer>
#include <QThread>

namespace dialup {

namespace {

const QByteArray kNoCarrier = QByteArrayLiteral("NO CARRIER");

qsizetype find(const QByteArray &haystack, const QByteArray &needle, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseSensitive)
        return haystack.indexOf(needle);
    return haystack.toLower().indexOf(needle.toLower());
}

// The device went away (a USB modem pulled out) or reads end of file (the other end of a
// pseudo-terminal closed): the call is over.
bool isLineLost(QSerialPort::SerialPortError e)
{
    return e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::PermissionError;
}

}  // namespace

SerialLine::SerialLine()
{
    lastByte_.start();
    connect(&port_, &QSerialPort::readyRead, this, &SerialLine::readAvailable);
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (isLineLost(e))
            lineDropped();
    });
}

SerialLine::~SerialLine()
{
    port_.close();
}

bool SerialLine::open(const QString &device, qint32 baudRate)
{
    port_.setPortName(device);
    port_.setBaudRate(baudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::HardwareControl);   // RTS/CTS, as modems use by default
    carrierLost_ = false;
    buffer_.clear();
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = port_.errorString();
        return false;
    }
    port_.setDataTerminalReady(true);
    port_.clearError();
    lastByte_.restart();
    return true;
}

bool SerialLine::isOpen() const
{
    return port_.isOpen() && !carrierLost_;
}

void SerialLine::send(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    port_.write(bytes);
    port_.waitForBytesWritten(1000);
}

void SerialLine::poll()
{
    if (port_.isOpen())
        readAvailable();
}

void SerialLine::readAvailable()
{
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty())
        takeBytes(bytes);
}

void SerialLine::takeBytes(const QByteArray &bytes)
{
    lastByte_.restart();
    if (sink_ && sink_(bytes))
        return;
    buffer_ += bytes;
    // A transfer's data never reaches the buffer, so the words cannot come from a file's contents.
    if (buffer_.contains(kNoCarrier))
        lineDropped();
}

void SerialLine::setSink(std::function<bool(const QByteArray &)> sink)
{
    sink_ = std::move(sink);
    if (sink_ && !buffer_.isEmpty() && sink_(buffer_))
        buffer_.clear();
}

bool SerialLine::waitFor(const QByteArray &text, Qt::CaseSensitivity cs, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype at = find(buffer_, text, cs);
        if (at >= 0) {
            buffer_.remove(0, at + text.size());
            return true;
        }
        if (!isOpen() || deadline.hasExpired())
            return false;
        if (port_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            readAvailable();
        else if (isLineLost(port_.error()))
            lineDropped();
    }
}

int SerialLine::waitForAnyLine(const QList<QByteArray> &texts, int timeoutMs, const std::function<bool()> &stop)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (;;) {
            const qsizetype lf = buffer_.indexOf('\n'), cr = buffer_.indexOf('\r');
            const qsizetype end = lf < 0 ? cr : cr < 0 ? lf : qMin(lf, cr);
            if (end < 0)
                break;
            const QByteArray line = buffer_.left(end).trimmed();
            buffer_.remove(0, end + 1);
            for (int i = 0; i < texts.size(); ++i)
                if (line.startsWith(texts[i]))
                    return i;
        }
        if (!port_.isOpen() || deadline.hasExpired() || (stop && stop()))
            return -1;
        if (port_.waitForReadyRead(int(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime())))))
            readAvailable();
        else if (isLineLost(port_.error()))
            lineDropped();
    }
}

void SerialLine::lineDropped()
{
    carrierLost_ = true;
    if (port_.isOpen())
        port_.close();
}

void SerialLine::hangUp(bool inCall, int guardMs)
{
    sink_ = nullptr;
    if (!port_.isOpen())
        return;
    if (!carrierLost_) {
        if (inCall) {
            QThread::msleep(ulong(guardMs));
            send(QByteArrayLiteral("+++"));
            QThread::msleep(ulong(guardMs));
        }
        send(QByteArrayLiteral("ATH0\r"));
    }
    port_.setDataTerminalReady(false);
    port_.close();
}

}  // namespace dialup
