#pragma once

#include "platform/transfer/FtpClient.h"
#include "transmission/session/ClearinghouseRoutines.h"
#include "transmission/session/TransmissionSettings.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// One call of a clearinghouse routine, with the arguments the dispatch passes.
struct RoutineCall {
    QString routine;        // "ftpAVAILITY", ...
    QString fileName;       // full path of the file to send; empty: receive only
    QString login;
    QString password;
    QString host;           // may carry ":port"; empty: the routine's default host
    QString claimKind;      // routines that take one
    QString localFolder;    // where downloads land, ending in "/"
    QString subOffice;      // RealMed
    int connectionType = 2;
    int activeFlag = 0;     // 1: active mode

    // The arguments in the order the routine takes them (the password shown as "*" when set): what
    // the dispatch passed, for tests and the support log.
    QStringList arguments() const;
};

// What the server's folder showed of an uploaded file when it was looked for: there with all its bytes,
// not there, there in part and then removed, there in part and not removable, or not known (the server
// could not be reached or its folder read, or it gives no sizes). Two more say the file there is not
// what this upload left: Foreign, a file of that name larger than what was sent (left alone); and
// NothingSent, an upload that handed over no byte (not sent, whatever the folder holds).
enum class UploadCheck { Whole, Absent, PartRemoved, PartLeft, Unknown, Foreign, NothingSent };

// Who follows an upload (the record of the send under way).
struct UploadWatch {
    // Told before the first byte of an upload leaves, with the file's path on the server and its size:
    // what it records is on the disk before the server sees anything. An error it throws ends the
    // routine before the upload.
    std::function<void(const QString &localFile, const QString &remotePath, qint64 size)> starting;
    // Told what the server's folder showed after an upload failed, and what the server said of it.
    std::function<void(UploadCheck check, const QString &detail)> checked;
};

// What one routine run did: whether the file was sent (the upload, and the move the clearinghouse
// wants after it, succeeded), how many reports it fetched, and which downloads failed.
struct SessionOutcome {
    bool connected = false;   // the session reached the server and logged in
    bool sent = false;
    int receivedFiles = 0;
    bool fileReceived = false;
    QStringList failedDownloads;
};

// The procedure every clearinghouse routine shares, run on one row of the session table: caption,
// connect, root listing, receive and send phases in the row's order, disconnect. It shows nothing
// itself: its lines and messages go to the hooks (the FTP session window shows them, tests collect).
//
// The send result comes from the upload (and a move after it) only: a listing, a download or the
// disconnect never changes it. A download that fails is logged and named in the outcome, and the
// other files are still fetched. Names listed by the server become local file names only when they
// are one safe path component.
class FtpSession {
public:
    using HostKeyAnswer = platform::transfer::FtpClient::HostKeyAnswer;

    struct Hooks {
        std::function<void(const QString &)> caption;
        std::function<void(const QString &)> routineLine;   // the routine's own lines, at the top of the log
        std::function<void(const QString &)> logLine;       // server replies and results, at the end
        std::function<void(const QString &)> message;       // shown to the user
        std::function<void(const QString &)> warning;       // shown to the user as a warning; unset: as a message
        std::function<bool(qint64 done, qint64 total)> progress;
        std::function<HostKeyAnswer(const platform::transfer::HostKey &)> confirmHostKey;
        // Registers a sent file, or a fetched one (`fetched`), in the reports index.
        std::function<void(const QString &path, bool fetched)> addFile;
        UploadWatch upload;
        bool noDownload = false;                            // "Do not download Reports."
    };

    FtpSession(const TransmissionSettings &settings, Hooks hooks);

    SessionOutcome run(const RoutineCall &call);

    // Asked from the window's "Disconnect": the running transfer is stopped and the routine ends.
    void requestCancel() { cancel_ = true; }
    // Whether the running (or last) routine has sent its file: kept when an error ends the routine
    // after the upload.
    bool sentSoFar() const { return sentSoFar_; }

    // The host a routine uses for a call: the call's, else the routine's default setting.
    QString hostFor(const clearinghouses::Routine &routine, const RoutineCall &call) const;

    // Connects as the call's routine does and looks for the file `remotePath` (as the upload hook
    // named it) in its folder on the server, expecting `size` bytes. A shorter file is removed where
    // the server allows it. `detail` gets what the server said when the answer is Unknown or
    // PartLeft. Shows nothing.
    UploadCheck checkUpload(const RoutineCall &call, const QString &remotePath, qint64 size, QString *detail);

private:
    struct Run;
    bool sendPhase(Run &run);
    // After a failed upload: what the server's folder holds of it, said to the user.
    bool afterFailedUpload(Run &run, const QString &remotePath, qint64 size, const QString &failure);
    void receivePhase(Run &run);
    void fetchFolder(Run &run, const QString &folder);
    bool connectionOf(Run &run);
    QString rootOf(Run &run);
    void say(const QString &text);
    void warn(const QString &text);
    void top(const QString &text);
    void log(const QString &text);

    const TransmissionSettings &settings_;
    Hooks hooks_;
    std::atomic_bool cancel_ = false;
    bool sentSoFar_ = false;
    qint64 bytesMoved_ = 0;   // the bytes of the last upload handed to the transfer
};
