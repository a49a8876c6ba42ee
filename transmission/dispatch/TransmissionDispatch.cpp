#include "transmission/dispatch/TransmissionDispatch.h"

#include "platform/Paths.h"
#include "transmission/dispatch/DispatchTable.h"
#include "transmission/session/ClearinghouseRoutines.h"

#include <QFile>

using dispatchtable::PgpStep;

namespace {

constexpr const char *NotSent = "The file was not sent.";
constexpr const char *DialupMissing =
    "The dial-up library does not offer this session yet: dial-up sending and receiving are not available.";

bool isAvailityFamily(const QString &code)
{
    return code == QLatin1String("AVAILITY") || code == QLatin1String("TRAILBLAZER");
}

}  // namespace

bool TransmissionDispatch::inProduction(const QString &transmissionMode)
{
    return QStringLiteral(";Active;Production;").contains(QLatin1Char(';') + transmissionMode + QLatin1Char(';'));
}

QString TransmissionDispatch::dataPhone(const ReceiverLine &row, bool requireDigits)
{
    QString digits;
    for (QChar c : row.dataPhone) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            digits += c;
    }
    if (digits.isEmpty() && requireDigits)
        return {};
    return row.dialingPrefix + digits + row.dialingSuffix;
}

QString TransmissionDispatch::defaultHost(const QString &clearinghouseCode, const QString &transmissionMode) const
{
    const dispatchtable::Row *row = dispatchtable::rowOf(clearinghouseCode);
    if (!row || !row->hasDefaultHost)
        return {};
    if (!row->byMode)
        return s_.settings.text(clearinghouseCode, QStringLiteral("Host"));
    return s_.settings.text(clearinghouseCode,
                            inProduction(transmissionMode) ? QStringLiteral("ProductionHost") : QStringLiteral("TestHost"));
}

bool TransmissionDispatch::TransmitClaims(const DispatchInputs &in, const QString &claimKind, const QString &fileName,
                                          int &received)
{
    const bool sent = in.connectionType <= 0 ? dialupSend(in, fileName, received) : ftpSend(in, claimKind, fileName);
    if (!sent)
        s_.prompter.showMessage(QString::fromLatin1(NotSent), platform::Prompter::Icon::Warning);
    return sent;
}

std::optional<RoutineCall> TransmissionDispatch::sendCall(const DispatchInputs &in, const QString &claimKind) const
{
    const dispatchtable::Row *row = dispatchtable::rowOf(in.clearinghouseCode);
    if (in.connectionType <= 0 || !row || !row->sendRoutine)
        return std::nullopt;
    const ReceiverLine receiver = s_.receiverRow();
    // An SSL send leaves the host to a routine that has a default host of its own; one without takes
    // the receiver's address as every other connection type does (an empty host could never connect).
    QString host = receiver.ftpAddress.isEmpty() ? defaultHost(in.clearinghouseCode, receiver.transmissionMode)
                                                 : receiver.ftpAddress;
    const clearinghouses::Routine *routine = clearinghouses::routineNamed(QString::fromLatin1(row->sendRoutine));
    if (in.connectionType == 3 && routine && routine->hostDefault != clearinghouses::HostDefault::None)
        host.clear();
    RoutineCall call;
    call.routine = QString::fromLatin1(row->sendRoutine);
    call.login = in.submitterId;
    call.password = in.submitterPassword;
    call.host = host;
    call.claimKind = row->takesClaimKind ? claimKind : QString();
    call.localFolder = in.workingFolder;
    call.subOffice = row->takesSubOffice ? in.subOfficeName : QString();
    call.connectionType = in.connectionType;
    call.activeFlag = in.activeMode ? 1 : 0;
    return call;
}

UploadCheck TransmissionDispatch::checkUpload(const DispatchInputs &in, const QString &claimKind,
                                              const QString &remotePath, qint64 size, QString *detail)
{
    const std::optional<RoutineCall> call = sendCall(in, claimKind);
    if (!call) {
        *detail = QStringLiteral("a dial-up bulletin board's folder cannot be read");
        return UploadCheck::Unknown;
    }
    return s_.sessions.checkUpload(*call, remotePath, size, detail);
}

bool TransmissionDispatch::dialupSend(const DispatchInputs &in, const QString &fileName, int &received)
{
    const ReceiverLine row = s_.receiverRow();
    const QString phone = dataPhone(row, true);
    if (phone.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("A dataphone must be specified in the EDI Receiver settings."));
        return false;
    }
    const DialupLibrary::Call call{fileName, phone, in.submitterId, row.submitterPassword1, in.workingFolder};
    std::optional<bool> sent;
    if (in.clearinghouseCode == QLatin1String("CAREVU"))
        sent = s_.dialup.Cv_EDI(call, received);
    else if (isAvailityFamily(in.clearinghouseCode))
        sent = s_.dialup.Av_EDI(call, received);
    else
        return false;
    if (!sent) {
        s_.prompter.showMessage(QString::fromLatin1(DialupMissing));
        return false;
    }
    return *sent;
}

bool TransmissionDispatch::ftpSend(const DispatchInputs &in, const QString &claimKind, const QString &fileName)
{
    std::optional<RoutineCall> call = sendCall(in, claimKind);
    if (!call)
        return false;
    const dispatchtable::Row *row = dispatchtable::rowOf(in.clearinghouseCode);
    if (!s_.sessions.SetupFTP()) {
        s_.prompter.showMessage(QStringLiteral("The FTP component is not setup."));
        return false;
    }

    QString file = fileName;
    QString encrypted;
    const auto encrypt = [&] {
        encrypted = s_.encryptor.DoEncryptGPG(file, in.recipientKeyId, in.senderKeyId);
        if (encrypted.isEmpty())
            s_.prompter.showMessage(QStringLiteral("Encryption failed."));
        file = encrypted;
    };
    const auto refuse = [&] {
        file.clear();
        s_.prompter.showMessage(QString::fromLatin1(row->pgpMessage));
    };
    if (in.connectionType == 4) {
        switch (row->pgp) {
        case PgpStep::None:
            break;
        case PgpStep::Encrypt:
        case PgpStep::OnlyPgp:
            encrypt();
            break;
        case PgpStep::KeyMustMatch: {
            const QString expected = s_.settings.text(QStringLiteral("Dispatch"), QString::fromLatin1(row->keySetting));
            if (expected.isEmpty() || in.recipientKeyId != expected)
                refuse();
            else
                encrypt();
            break;
        }
        case PgpStep::KeyMustBeSet:
            if (in.recipientKeyId.isEmpty())
                refuse();
            else
                encrypt();
            break;
        case PgpStep::Refused:
            refuse();
            break;
        }
    } else if (row->pgp == PgpStep::OnlyPgp) {
        return false;
    }
    if (file.isEmpty())
        return false;

    call->fileName = file;
    const bool sent = s_.sessions.runRoutine(*call);
    // No encrypted copy of a file that did not go stays where a later import would take it for sent.
    if (!sent && !encrypted.isEmpty())
        QFile::remove(encrypted);
    return sent;
}

void TransmissionDispatch::ReceiveOnly(const DispatchInputs &in)
{
    if (s_.setEraExportFolder)
        s_.setEraExportFolder(platform::paths::withTrailingSlash(in.eraExportFolder));
    // What a download cut short left in the working folder is filed before anything new comes.
    if (s_.fileLeftovers)
        s_.fileLeftovers();
    const int type = in.connectionType < 0 ? 2 : in.connectionType;
    int dialupCount = 0;
    int ftpCount = 0;
    bool ftpReceived = false;
    bool ftpUnreached = false;   // the session could not reach the server and has said why
    const auto runFtp = [&](const QString &routine, const QString &host) {
        RoutineCall call;
        call.routine = routine;
        call.login = in.submitterId;
        call.password = in.submitterPassword;
        call.host = host;
        call.localFolder = in.workingFolder;
        call.subOffice = routine == QLatin1String("ftpRealMed") ? in.subOfficeName : QString();
        call.connectionType = type;
        call.activeFlag = in.activeMode ? 1 : 0;
        s_.sessions.runRoutine(call);
        ftpCount = s_.sessions.ReceivedFiles();
        ftpReceived = s_.sessions.FileReceived();
        ftpUnreached = !s_.sessions.Connected();
    };

    const ReceiverLine receiver = s_.receiverRow();
    if (type == 0) {
        const DialupLibrary::Call call{QString(), dataPhone(receiver, false), in.submitterId,
                                       receiver.submitterPassword1, in.workingFolder};
        bool offered = true;
        if (isAvailityFamily(in.clearinghouseCode))
            offered = s_.dialup.Av_ReceiveOnly(call, dialupCount);
        else if (in.clearinghouseCode == QLatin1String("CAREVU"))
            offered = s_.dialup.Cv_ReceiveOnly(call, dialupCount);
        if (!offered)
            s_.prompter.showMessage(QString::fromLatin1(DialupMissing));
    } else {
        const QString host = receiver.ftpAddress.isEmpty()
            ? defaultHost(in.clearinghouseCode, receiver.transmissionMode)
            : receiver.ftpAddress;
        const QString aetna = s_.settings.text(QStringLiteral("Dispatch"), QStringLiteral("AetnaHost"));
        if (!aetna.isEmpty() && host.toLower() == aetna.toLower() && s_.sessions.SetupFTP())
            runFtp(QStringLiteral("ftpAETNA"), host);
        const dispatchtable::Row *row = dispatchtable::rowOf(in.clearinghouseCode);
        if (row && row->receiveRoutine) {
            if (s_.sessions.SetupFTP())
                runFtp(QString::fromLatin1(row->receiveRoutine), host);
            else if (row->reportsMissingSetup)
                s_.prompter.showMessage(QStringLiteral("FTP components are not setup. FTP is disabled"));
        }
    }

    const int n = ftpCount + dialupCount;
    if (n > 0 || ftpReceived)
        s_.prompter.showMessage(QString::number(n) + QStringLiteral(" Reports downloaded."));
    else if (in.clearinghouseCode != QLatin1String("INGENIX") && !ftpUnreached)
        s_.prompter.showMessage(QStringLiteral("No reports were downloaded."));
}
