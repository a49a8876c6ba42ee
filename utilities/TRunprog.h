#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

// Runs one console program without a window or a shell: the program gets the input text on its
// standard input and everything it writes on its standard output and error streams is collected.
// The streams are served together (input written while both outputs are read), so a child that fills
// one pipe never stalls the run, and every wait is bounded: a child that has not finished its streams
// within the time limit, or is still running 5000 ms after they ended, is ended (with whatever it
// started in its process group) and reaped.
// One object serves one run at a time.
class TRunprog {
public:
    // Called on every pass while the child runs; a result of 1 asks to stop the child.
    using PollCallback = std::function<int(TRunprog &)>;

    // Results of Execute (without a callback; with one, the child's exit code).
    static constexpr int Ended = 0;
    static constexpr int StartFailed = 2;
    static constexpr int PipesFailed = 3;
    static constexpr int StillRunning = 258;
    static constexpr int WaitFailed = -1;

    static constexpr int DefaultTimeLimitMs = 120000;
    static constexpr int ExitWaitMs = 5000;

    explicit TRunprog(int timeLimitMs = DefaultTimeLimitMs);
    ~TRunprog();
    TRunprog(const TRunprog &) = delete;
    TRunprog &operator=(const TRunprog &) = delete;

    // The text written to the child's standard input; set before the run.
    void setInput(const QByteArray &input) { input_ = input; }

    // Runs `program` (a path, or a name looked up in PATH) with `arguments` as they are, no shell.
    // Without a callback: 0 when the child ended, 258 when it had to be ended at the time limit,
    // -1 when waiting for it failed. With a callback: the child's exit code (0 when the callback
    // stopped it). 3 when the pipes cannot be made and 2 when the program cannot be started; the
    // collected texts are then empty.
    int Execute(const QString &program, const QStringList &arguments, const PollCallback &callback = {});

    const QByteArray &output() const { return output_; }
    const QByteArray &errorText() const { return error_; }
    // The program and its arguments as one line, for messages.
    const QString &commandLine() const { return commandLine_; }
    // The child's own exit code when it ended by itself, else -1.
    int exitCode() const { return exitCode_; }

private:
    bool CreatePipes();
    bool StartProcess(const QString &program, const QStringList &arguments);
    // Writes the input and reads both streams until they end (or stay open a moment past the child's
    // own end, held by a program it left running) or the deadline passes. False at the deadline.
    bool PumpStreams(const PollCallback &callback, qint64 deadlineMs);
    bool ReadAvailable(int &fd, QByteArray &into);
    void WriteInput();
    // Waits up to `ms` for the child; true when it has ended (and was reaped).
    bool WaitForExit(int ms);
    void EndChild();
    void CloseHandle(int &fd);
    void CloseAllHandles();

    int timeLimitMs_;
    QByteArray input_;
    qsizetype written_ = 0;
    QByteArray output_;
    QByteArray error_;
    QString commandLine_;
    int exitCode_ = -1;
    bool stoppedByCallback_ = false;
    bool waitFailed_ = false;

    // The six pipe ends; -1 when closed.
    int outRead_ = -1, outWrite_ = -1;
    int inRead_ = -1, inWrite_ = -1;
    int errRead_ = -1, errWrite_ = -1;
    pid_t child_ = -1;
};
