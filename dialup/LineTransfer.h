#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace dialup {

class SerialLine;

// One Zmodem or Ymodem transfer over the serial line, run by lrzsz: `sz` or `rz` as a child process
// whose standard input and output are bridged to the line. A download lands in a fresh folder inside
// the destination, so exactly the files of this transfer can be taken from it afterwards; `rz` runs
// restricted (no paths, no hidden files, partial files removed).
class LineTransfer {
public:
    enum class Protocol { Zmodem, Ymodem };

    LineTransfer(SerialLine &line, Protocol protocol);
    ~LineTransfer();

    bool startSend(const QString &file);
    bool startReceive(const QString &destinationFolder);
    bool inProgress() const;
    // The program finished and said every file went through.
    bool succeeded() const;
    // Ends the bridge, and a transfer still running (it has failed).
    void stop();
    // The folder the download lands in (empty before startReceive).
    QString receiveFolder() const;
    QString errorText() const { return error_; }

private:
    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder);

    SerialLine &line_;
    Protocol protocol_;
    QProcess process_;
    std::unique_ptr<QTemporaryDir> receiveDir_;
    bool started_ = false;
    QString error_;
};

}  // namespace dialup
