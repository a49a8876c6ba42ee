#pragma once

#include "transmission/session/FtpSession.h"

#include <QString>

// What the transmission dispatch calls out to. Each is an interface so the program binds the real
// service (the FTP session window, the dial-up library, the utilities library) and tests their own.

// The FTP session window's routines.
class SessionRoutines {
public:
    virtual ~SessionRoutines() = default;
    // Whether the FTP component can be used.
    virtual bool SetupFTP() = 0;
    // Runs one clearinghouse routine; true when the file was sent.
    virtual bool runRoutine(const RoutineCall &call) = 0;
    // Of the last run: files fetched, and whether at least one was.
    virtual int ReceivedFiles() const = 0;
    virtual bool FileReceived() const = 0;
    // Whether the last run reached the server; when it did not, the run has said why.
    virtual bool Connected() const { return true; }
    // Who follows the uploads of the next runs (an empty watch: nobody).
    virtual void watchUploads(const UploadWatch &) {}
    // Looks for an uploaded file on the server of the call's routine (FtpSession::checkUpload).
    virtual UploadCheck checkUpload(const RoutineCall &, const QString &, qint64, QString *detail)
    {
        *detail = QStringLiteral("the server's folder cannot be read from here");
        return UploadCheck::Unknown;
    }
};

// The dial-up library's four exports. Each returns nothing when the library does not offer it.
class DialupLibrary {
public:
    struct Call {
        QString fileName;   // the send calls only
        QString dataPhone;
        QString submitterId;
        QString password;
        QString workingFolder;
    };
    virtual ~DialupLibrary() = default;
    // The send calls: whether the file was sent; `received` gets the number of reports downloaded.
    virtual std::optional<bool> Cv_EDI(const Call &call, int &received) = 0;
    virtual std::optional<bool> Av_EDI(const Call &call, int &received) = 0;
    // The receive calls: false when the export is not there.
    virtual bool Cv_ReceiveOnly(const Call &call, int &received) = 0;
    virtual bool Av_ReceiveOnly(const Call &call, int &received) = 0;
};

// The utilities library's encryption of a claim file for the clearinghouse.
class ClaimEncryptor {
public:
    virtual ~ClaimEncryptor() = default;
    // The encrypted file's path (the file name + ".pgp"), or empty when encryption failed.
    virtual QString DoEncryptGPG(const QString &file, const QString &recipientKey, const QString &senderKey) = 0;
};
