#include "dialup/LineTransfer.h"

#include "dialup/SerialLine.h"

#include <QDir>

namespace dialup {

LineTransfer::LineTransfer(SerialLine &line, Protocol protocol) : line_(line), protocol_(protocol)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // What the program says about its progress is not needed; its exit code tells the outcome.
    process_.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_,
                     [this] { line_.send(process_.readAllStandardOutput()); });
}

LineTransfer::~LineTransfer()
{
    stop();
}

bool LineTransfer::startSend(const QString &file)
{
    QStringList arguments = {QStringLiteral("--binary")};
    if (protocol_ == Protocol::Ymodem)
        arguments << QStringLiteral("--ymodem");
    arguments << QStringLiteral("--") << file;   // a name is never taken for an option
    return start(QStringLiteral("sz"), arguments, QString());
}

bool LineTransfer::startReceive(const QString &destinationFolder)
{
    receiveDir_ = std::make_unique<QTemporaryDir>(QDir(destinationFolder).filePath(QStringLiteral(".receiving-XXXXXX")));
    if (!receiveDir_->isValid()) {
        error_ = receiveDir_->errorString();
        return false;
    }
    QStringList arguments = {QStringLiteral("--binary"), QStringLiteral("--restricted"), QStringLiteral("--restricted")};
    if (protocol_ == Protocol::Ymodem)
        arguments << QStringLiteral("--ymodem");
    return start(QStringLiteral("rz"), arguments, receiveDir_->path());
}

bool LineTransfer::start(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (!workingFolder.isEmpty())
        process_.setWorkingDirectory(workingFolder);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = program + QStringLiteral(": ") + process_.errorString();
        return false;
    }
    started_ = true;
    line_.setSink([this](const QByteArray &bytes) {
        if (process_.state() != QProcess::Running)
            return false;   // what the board says after the transfer is left for the dialogue
        process_.write(bytes);
        return true;
    });
    return true;
}

bool LineTransfer::inProgress() const
{
    return process_.state() != QProcess::NotRunning;
}

bool LineTransfer::succeeded() const
{
    return started_ && process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit
           && process_.exitCode() == 0;
}

void LineTransfer::stop()
{
    line_.setSink(nullptr);
    if (process_.state() == QProcess::NotRunning)
        return;
    // At the end of its input the program gives up at once; rz removes the file it had begun.
    process_.closeWriteChannel();
    if (process_.waitForFinished(2000))
        return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString LineTransfer::receiveFolder() const
{
    return receiveDir_ ? receiveDir_->path() : QString();
}

}  // namespace dialup
