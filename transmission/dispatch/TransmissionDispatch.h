#pragma once

#include "platform/Prompter.h"
#include "transmission/dispatch/DispatchServices.h"
#include "transmission/session/TransmissionSettings.h"

#include <QString>

#include <functional>
#include <optional>

// The connection settings and run-wide values one send or receive reads, taken at the call.
struct DispatchInputs {
    QString clearinghouseCode;
    int connectionType = -1;   // Connection Setup's rgConnectType; -1 when none is chosen
    bool activeMode = false;   // "Use Active Mode FTP."
    QString recipientKeyId;    // lblRecKeyID
    QString senderKeyId;       // lblSndKeyID
    QString submitterId;       // run-wide Submitter ID 1
    QString submitterPassword; // run-wide Submitter Password 1
    QString workingFolder;     // ends with "/"
    QString subOfficeName;     // Program Setup, RealMed only
    QString eraExportFolder;   // Program Setup's ERA export folder as typed
};

// The receiver row's values the dispatch reads, read anew at each call.
struct ReceiverLine {
    QString dataPhone;
    QString dialingPrefix;
    QString dialingSuffix;
    QString ftpAddress;
    QString transmissionMode;
    QString submitterPassword1;
};

// How a claim file leaves the machine and how waiting reports are fetched: TransmitClaims sends one
// built 837 file through the dial-up library or the clearinghouse's FTP routine (encrypted first where
// the clearinghouse wants it), ReceiveOnly only downloads and tells the user how many reports came.
// Which routine, which key check and which default host are data (DispatchTable).
class TransmissionDispatch {
public:
    struct Services {
        const TransmissionSettings &settings;
        platform::Prompter &prompter;
        SessionRoutines &sessions;
        DialupLibrary &dialup;
        ClaimEncryptor &encryptor;
        std::function<ReceiverLine()> receiverRow;
        // The reports index's ERA export folder for the 835s a receive brings (may be empty).
        std::function<void(const QString &folder)> setEraExportFolder;
        // Files what an earlier run left in the working folder (a download cut short after the
        // server's copy was deleted); runs before each receive. May be empty.
        std::function<void()> fileLeftovers;
    };

    explicit TransmissionDispatch(Services services) : s_(std::move(services)) {}

    // True when the session reports the file sent. `received` is written by a dial-up session only.
    // An encrypted copy made for a send that failed is deleted.
    bool TransmitClaims(const DispatchInputs &in, const QString &claimKind, const QString &fileName, int &received);
    void ReceiveOnly(const DispatchInputs &in);
    // Looks for a file a send uploaded (as its upload watch named it) on the clearinghouse's server,
    // as the send reached it; Unknown for dial-up, whose bulletin boards cannot be listed.
    UploadCheck checkUpload(const DispatchInputs &in, const QString &claimKind, const QString &remotePath, qint64 size,
                            QString *detail);

    // The clearinghouse's default host (empty when it has none): production or test by the receiver's
    // transmission mode where the clearinghouse has both.
    QString defaultHost(const QString &clearinghouseCode, const QString &transmissionMode) const;
    // Whether ";" + mode + ";" occurs in ";Active;Production;".
    static bool inProduction(const QString &transmissionMode);
    // "Dialing Prefix" + letters and digits of "Data Phone" + "Dialing Suffix"; empty when the phone
    // has no letter or digit and `requireDigits`.
    static QString dataPhone(const ReceiverLine &row, bool requireDigits);

private:
    bool dialupSend(const DispatchInputs &in, const QString &fileName, int &received);
    bool ftpSend(const DispatchInputs &in, const QString &claimKind, const QString &fileName);
    // The clearinghouse routine's call for a send, without its file; none for dial-up or a code
    // without a send routine.
    std::optional<RoutineCall> sendCall(const DispatchInputs &in, const QString &claimKind) const;

    Services s_;
};
