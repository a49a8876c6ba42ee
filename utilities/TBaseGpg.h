#pragma once

#include "utilities/TRunprog.h"

#include <QString>
#include <QStringList>

// One run of the GnuPG program at a time, found through the registry (gpgsettings): every run uses
// the registry's key-ring folder (--homedir) and, when it exists, its option file (--options), then
// the given arguments, passed to gpg as they are (no shell). A run given a pass phrase
// (--passphrase-fd) never rides on one the GnuPG agent still holds (ForgetPassPhrases). Keeps what the last run wrote on its
// error stream, its command line and the status found last (see TGpgFile).
class TBaseGpg {
public:
    explicit TBaseGpg(int timeLimitMs = TRunprog::DefaultTimeLimitMs) : timeLimitMs_(timeLimitMs) {}
    virtual ~TBaseGpg() = default;

    // Runs gpg once with `input` on its standard input; `output` receives its standard output. When no
    // program exists at the registry's path nothing runs, `output` and the error text stay as they were
    // and the result is 0. Otherwise the runner's result: 0 when gpg ended, 2 when it could not be
    // started, 3 when the pipes could not be made, 258 when it had to be ended at the time limit.
    int Run(const QStringList &arguments, const QString &input, QString &output);

    // Makes the GnuPG agent of the key-ring folder forget every pass phrase it holds (and read its
    // settings anew), so that the next run is given only the pass phrase passed to it. Starts no agent;
    // does nothing when none runs or gpg-connect-agent is not beside gpg.
    static void ForgetPassPhrases();

    const QString &errorText() const { return errorText_; }
    // gpg's own exit code of the last run; -1 when it did not run or did not end by itself.
    int exitCode() const { return exitCode_; }
    const QString &commandLine() const { return commandLine_; }
    int statusIndex() const { return statusIndex_; }
    const QString &statusMessage() const { return statusMessage_; }

protected:
    void setStatus(int position, const QString &message)
    {
        statusIndex_ = position;
        statusMessage_ = message;
    }

private:
    int timeLimitMs_;
    QString errorText_;
    QString commandLine_;
    int exitCode_ = -1;
    int statusIndex_ = -1;
    QString statusMessage_;
};

// The text commands of the key rings: one run each, on a fresh engine.
class TGpgStr : public TBaseGpg {
public:
    static int Exec(const QStringList &arguments, const QString &input, QString &output);
};

// The standard output of "gpg --version" and "gpg --warranty".
int GpgVersion(QString &text);
int GpgWarranty(QString &text);
