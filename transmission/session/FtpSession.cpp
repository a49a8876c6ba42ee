#include "transmission/session/FtpSession.h"

#include "platform/CrashPoints.h"
#include "platform/GroupFiles.h"
#include "platform/Paths.h"
#include "platform/transfer/TransferFailure.h"
#include "transmission/session/ConnectionModes.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

using clearinghouses::AfterFetch;
using clearinghouses::HostDefault;
using clearinghouses::Routine;
using clearinghouses::RootRule;
using clearinghouses::RunsWhen;
using platform::transfer::FtpClient;
using platform::transfer::RemoteEntry;

QStringList RoutineCall::arguments() const
{
    QStringList args = {fileName, login, password.isEmpty() ? QString() : QStringLiteral("*")};
    const Routine *row = clearinghouses::routineNamed(routine);
    if (!row || row->takesHost)
        args << host;
    if (row && row->takesClaimKind)
        args << claimKind;
    args << localFolder;
    if (row && row->takesSubOffice)
        args << subOffice;
    if (!row || row->takesConnectionType)
        args << QString::number(connectionType);
    if (!row || row->takesActiveFlag)
        args << QString::number(activeFlag);
    return args;
}

// The state of one routine run.
struct FtpSession::Run {
    const Routine &routine;
    const RoutineCall &call;
    std::unique_ptr<FtpClient> client;
    QString root;
    QStringList rootFolders;   // upper case
    SessionOutcome outcome;
    QString host;              // where the session connects, for the messages
    int port = 0;
};

namespace {

bool listed(const QStringList &upperNames, const char *name)
{
    return upperNames.contains(QString::fromLatin1(name).toUpper());
}

QStringList upperFolders(const QList<RemoteEntry> &entries)
{
    QStringList names;
    for (const RemoteEntry &entry : entries) {
        if (entry.isFolder())
            names << entry.name.toUpper();
    }
    return names;
}

// "host:port" gives the port; a bare host (or an IPv6 address) none.
std::pair<QString, int> splitHost(const QString &host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const int port = trimmed.section(QLatin1Char(':'), 1).toInt(&ok);
        if (ok && port > 0 && port < 65536)
            return {trimmed.section(QLatin1Char(':'), 0, 0), port};
    }
    return {trimmed, 0};
}

QString joined(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// Why a session could not connect, in words that say what to check. The transfer library's own
// sentence goes to the session log.
QString connectionFailure(const platform::transfer::Result &result, const QString &host, int port, const QString &login)
{
    using platform::transfer::Failure;
    const QString server = QStringLiteral("server %1, port %2").arg(host).arg(port);
    switch (platform::transfer::failureOf(result)) {
    case Failure::Refused:
        return QStringLiteral("Could not connect to the %1: the connection was refused. Check that the server is "
                              "running and that the FTP address of the EDI receiver (host, or host:port) and the "
                              "Connection Type in Connection Setup are right.")
            .arg(server);
    case Failure::UnknownHost:
        return QStringLiteral("The server name \"%1\" was not found. Check the FTP address of the EDI receiver and "
                              "this computer's network connection.")
            .arg(host);
    case Failure::TimedOut:
        return QStringLiteral("The %1 did not answer in time. Check that the server is running, the FTP address and "
                              "port of the EDI receiver, the Connection Type in Connection Setup, and that no firewall "
                              "blocks port %2.")
            .arg(server)
            .arg(port);
    case Failure::LoginDenied:
        return QStringLiteral("The %1 refused the login of \"%2\". Check the submitter ID and password of the EDI "
                              "receiver.")
            .arg(server, login);
    case Failure::Secure:
        return QStringLiteral("A secure connection to the %1 could not be made. Check the Connection Type in "
                              "Connection Setup and that the server's certificate or host key is the one expected. "
                              "(%2)")
            .arg(server, result.error);
    case Failure::Cancelled:
        return QStringLiteral("The connection to the %1 was cancelled.").arg(server);
    case Failure::None:
    case Failure::Other:
        break;
    }
    return QStringLiteral("The connection to the %1 failed: %2").arg(server, result.error);
}

// The three-letter extension of a name, upper-cased, when its fourth-last character is "."; else empty.
QString extension3(const QString &name)
{
    if (name.size() >= 4 && name.at(name.size() - 4) == QLatin1Char('.'))
        return name.right(3).toUpper();
    return {};
}

// Where the transfer library's own sentences go: the session log (FtpSession::Hooks::logLine).
using SessionLog = std::function<void(const QString &)>;

// Why the server could not be asked about an upload, in the program's words: these go into the
// questions and messages the clerk reads, the transfer library's own sentence (`what` failed) into the
// session log. `otherwise` is the words for a failure of no known kind.
QString unanswered(const platform::transfer::Result &result, const QString &what, const QString &otherwise,
                   const SessionLog &log)
{
    using platform::transfer::Failure;
    if (log)
        log(QStringLiteral("%1: %2").arg(what, result.error));
    switch (platform::transfer::failureOf(result)) {
    case Failure::Refused:
    case Failure::UnknownHost:
    case Failure::TimedOut:
        return QStringLiteral("the clearinghouse's server did not answer");
    case Failure::LoginDenied:
        return QStringLiteral("the clearinghouse's server refused the login");
    case Failure::Secure:
        return QStringLiteral("no secure connection to the clearinghouse's server could be made");
    case Failure::Cancelled:
        return QStringLiteral("the look at the clearinghouse's server was cancelled");
    case Failure::None:
    case Failure::Other:
        break;
    }
    return otherwise;
}

// What the folder of `remotePath` lists under its name: the file's size (-1 when the listing gives
// none), nothing when it is not there, or Unknown with `detail` when the folder could not be read.
// Connects again when the session was lost.
std::variant<std::optional<qint64>, UploadCheck> listedSize(FtpClient &client, const QString &remotePath,
                                                            QString *detail, const SessionLog &log)
{
    if (!client.isConnected()) {
        if (const auto again = client.connect(); !again) {
            *detail = unanswered(again, QStringLiteral("Connecting again"),
                                 QStringLiteral("the clearinghouse's server could not be reached"), log);
            return UploadCheck::Unknown;
        }
    }
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : remotePath.left(slash + 1);
    const QString name = remotePath.mid(slash + 1);
    QList<RemoteEntry> entries;
    if (const auto listing = client.list(folder, &entries); !listing) {
        *detail = unanswered(listing,
                             QStringLiteral("Listing %1").arg(folder.isEmpty() ? QStringLiteral("the server's folder") : folder),
                             QStringLiteral("the clearinghouse's server did not list its folder"), log);
        return UploadCheck::Unknown;
    }
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&name](const RemoteEntry &e) { return !e.isFolder() && e.name == name; });
    if (found == entries.end())
        return std::optional<qint64>();
    return std::optional<qint64>(found->size);
}

// Looks for `remotePath` in its folder: see checkUpload. Only a shorter file is this upload's part and
// removed; a larger one is some other file of that name, and left alone.
UploadCheck inspectUpload(FtpClient &client, const QString &remotePath, qint64 size, QString *detail,
                          const SessionLog &log)
{
    const auto listed = listedSize(client, remotePath, detail, log);
    if (const auto *check = std::get_if<UploadCheck>(&listed))
        return *check;
    const std::optional<qint64> found = std::get<std::optional<qint64>>(listed);
    if (!found)
        return UploadCheck::Absent;
    if (*found == size)
        return UploadCheck::Whole;
    if (*found < 0) {
        *detail = QStringLiteral("the server's listing gives no size");
        return UploadCheck::Unknown;
    }
    if (*found > size) {
        *detail = QStringLiteral("the server's folder holds %1 with %2 bytes, where %3 were sent")
                      .arg(remotePath)
                      .arg(*found)
                      .arg(size);
        return UploadCheck::Foreign;
    }
    if (const auto removed = client.remove(remotePath); !removed) {
        *detail = unanswered(removed, QStringLiteral("Removing %1").arg(remotePath),
                             QStringLiteral("the clearinghouse's server refused"), log);
        return UploadCheck::PartLeft;
    }
    return UploadCheck::PartRemoved;
}

}  // namespace

FtpSession::FtpSession(const TransmissionSettings &settings, Hooks hooks) : settings_(settings), hooks_(std::move(hooks))
{
}

void FtpSession::say(const QString &text)
{
    if (hooks_.message)
        hooks_.message(text);
}

void FtpSession::warn(const QString &text)
{
    if (hooks_.warning)
        hooks_.warning(text);
    else
        say(text);
}

void FtpSession::top(const QString &text)
{
    if (hooks_.routineLine)
        hooks_.routineLine(text);
}

void FtpSession::log(const QString &text)
{
    if (hooks_.logLine)
        hooks_.logLine(text);
}

QString FtpSession::hostFor(const Routine &routine, const RoutineCall &call) const
{
    const QString section = QString::fromLatin1(routine.section);
    switch (routine.hostDefault) {
    case HostDefault::Fixed:
        return settings_.text(section, QStringLiteral("Host"));
    case HostDefault::One:
        return call.host.isEmpty() ? settings_.text(section, QStringLiteral("Host")) : call.host;
    case HostDefault::PgpOrOther:
        if (!call.host.isEmpty())
            return call.host;
        return settings_.text(section, call.connectionType == 4 ? QStringLiteral("PgpHost") : QStringLiteral("Host"));
    case HostDefault::None:
        break;
    }
    return call.host;
}

SessionOutcome FtpSession::run(const RoutineCall &call)
{
    cancel_ = false;
    sentSoFar_ = false;
    const Routine *routine = clearinghouses::routineNamed(call.routine);
    if (!routine) {
        say(QStringLiteral("There is no FTP routine %1.").arg(call.routine));
        return {};
    }
    Run run{*routine, call, nullptr, {}, {}, {}, {}, 0};
    if (!connectionOf(run))
        return run.outcome;

    top(QStringLiteral("Connecting."));
    const platform::transfer::Result connected = run.client->connect();
    if (!connected) {
        log(connected.error);
        warn(connectionFailure(connected, run.host, run.port, call.login));
        return run.outcome;
    }
    run.outcome.connected = true;
    run.root = rootOf(run);
    if (run.root.isEmpty()) {
        run.client->disconnect();
        return run.outcome;
    }
    if (routine->listsRoot) {
        top(QStringLiteral("Get root file list."));
        QList<RemoteEntry> entries;
        if (const auto listing = run.client->list(run.root, &entries); !listing)
            log(listing.error);
        run.rootFolders = upperFolders(entries);
    }
    if (routine->receiveFirst) {
        receivePhase(run);
        sendPhase(run);
    } else {
        sendPhase(run);
        receivePhase(run);
    }
    run.client->disconnect();
    if (!run.outcome.failedDownloads.isEmpty())
        say(QStringLiteral("These reports could not be downloaded: %1").arg(run.outcome.failedDownloads.join(QStringLiteral(", "))));
    return run.outcome;
}

// Host, port, protocol and the checks made before connecting. False (after a message) when the
// session cannot start.
bool FtpSession::connectionOf(Run &run)
{
    const Routine &routine = run.routine;
    const RoutineCall &call = run.call;
    const QString section = QString::fromLatin1(routine.section);
    const QString type = QString::number(call.connectionType);
    auto [host, port] = splitHost(hostFor(routine, call));
    const clearinghouses::ProtocolPort table = routine.connection(call.connectionType);
    if (port == 0)
        port = settings_.number(section, QStringLiteral("Port") + type).value_or(table.port);
    if (hooks_.caption) {
        // The address and port the session uses, not the table's usual port.
        if (const QString caption = routine.caption(call.connectionType, host, port); !caption.isEmpty())
            hooks_.caption(caption);
    }
    if (host.isEmpty()) {
        // Say which setting to fill in: the receiver's address, or the routine's own default host.
        QString fill = QStringLiteral("set the FTP address of the EDI receiver in the practice program (Medisoft): "
                                      "the FTP Address of this EDI receiver in its EDI Receivers setup");
        if (routine.hostDefault != HostDefault::None) {
            const bool pgp = routine.hostDefault == HostDefault::PgpOrOther && call.connectionType == 4;
            fill += QStringLiteral(" or \"%1\" in the section [%2] of %3")
                        .arg(pgp ? QStringLiteral("PgpHost") : QStringLiteral("Host"), section,
                             QString::fromLatin1(TransmissionSettings::FileName));
        }
        say(QStringLiteral("No FTP server address is set for this clearinghouse: the file cannot be sent or "
                           "reports fetched; %1.")
                .arg(fill));
        return false;
    }
    const int code = settings_.number(section, QStringLiteral("Protocol") + type).value_or(table.protocol);
    const std::optional<connectionmodes::TransferMode> mode = connectionmodes::modeOfCode(code);
    if (!mode) {
        say(QStringLiteral("The protocol setting %1 of %2 is not known.").arg(code).arg(section));
        return false;
    }
    if (!mode->encrypted && !routine.plainByTable(call.connectionType)) {
        say(QStringLiteral("FTP without encryption is not allowed for %1 with this connection type.").arg(section));
        return false;
    }

    FtpClient::Settings s;
    s.host = host;
    s.port = port;
    s.user = call.login;
    s.password = call.password;
    s.protocol = mode->protocol;
    s.passive = routine.alwaysPassive || call.activeFlag != 1;
    if (!s.passive && connectionmodes::isTls(s.protocol) && connectionmodes::activeTlsBroken()) {
        top(QStringLiteral("Active mode FTP over SSL does not work with the transfer library of this system (libcurl "
                           "%1); passive mode is used.")
                .arg(connectionmodes::transferLibraryVersion()));
        s.passive = true;
    }
    s.timeoutSeconds = routine.timeoutSeconds > 0 ? routine.timeoutSeconds : 120;
    s.limits = settings_.limits();
    s.caFile = settings_.caFile();
    s.knownHostsFile = settings_.knownHostsFile();
    if (s.protocol == FtpClient::Protocol::Sftp)
        s.privateKeyFile = settings_.privateKeyFile();
    s.confirmHostKey = hooks_.confirmHostKey;
    s.progress = [this](qint64 done, qint64 total) {
        if (cancel_)
            return false;
        return hooks_.progress ? hooks_.progress(done, total) : true;
    };
    s.onReply = hooks_.logLine;
    top(QStringLiteral("%1 to %2, port %3%4.")
            .arg(QString::fromLatin1(mode->words), host)
            .arg(port)
            .arg(s.passive ? QString() : QStringLiteral(", active mode")));
    if (!mode->encrypted)
        top(QStringLiteral("This session is not encrypted: the login and the files travel in the clear."));
    if (code == 4 && port == 21)
        top(QStringLiteral("Implicit TLS on port 21: a server that expects explicit TLS there needs Protocol%1=3 in "
                           "the section %2 of %3.")
                .arg(type, section, QString::fromLatin1(TransmissionSettings::FileName)));
    run.host = host;
    run.port = port;
    run.client = std::make_unique<FtpClient>(std::move(s));
    return true;
}

QString FtpSession::rootOf(Run &run)
{
    const QString login = run.call.login;
    switch (run.routine.root) {
    case RootRule::Slash:
        return QStringLiteral("/");
    case RootRule::DotSlash:
        return QStringLiteral("./");
    case RootRule::CareVu: {
        const QString hosts = settings_.text(QString::fromLatin1(run.routine.section), QStringLiteral("CareVuHosts"));
        if (hosts.contains(QLatin1Char(';') + splitHost(hostFor(run.routine, run.call)).first + QLatin1Char(';')))
            return QStringLiteral("/");
        if (!platform::paths::isSafeComponent(login)) {
            say(QStringLiteral("The submitter ID cannot be used as a folder name on the server."));
            return {};
        }
        return QLatin1Char('/') + login + QLatin1Char('/') + login + QStringLiteral("_ftp/");
    }
    case RootRule::RealMed: {
        const QString office = run.call.subOffice;
        if (!platform::paths::isSafeComponent(login) || (!office.isEmpty() && !platform::paths::isSafeComponent(office))) {
            say(QStringLiteral("The submitter ID or sub-office name cannot be used as a folder name on the server."));
            return {};
        }
        return QLatin1Char('/') + login + QLatin1Char('/') + (office.isEmpty() ? QString() : office + QLatin1Char('/'));
    }
    }
    return QStringLiteral("/");
}

bool FtpSession::sendPhase(Run &run)
{
    const RoutineCall &call = run.call;
    const clearinghouses::SendRule &rule = run.routine.send;
    if (call.fileName.isEmpty() || !run.client->isConnected() || cancel_)
        return false;

    QString folder = QString::fromLatin1(rule.uploadFolder);
    if (!rule.byKind.empty()) {
        const QString kind = call.claimKind.toUpper();
        const clearinghouses::KindFolder *chosen = nullptr;
        for (const clearinghouses::KindFolder &k : rule.byKind) {
            if (kind == QLatin1String(k.kind))
                chosen = &k;
        }
        if (!chosen)
            return false;   // nothing is uploaded for another kind
        QList<RemoteEntry> entries;
        if (const auto listing = run.client->list(run.root + QString::fromLatin1(chosen->listFolder), &entries); !listing)
            log(listing.error);
        if (!listed(upperFolders(entries), chosen->mustList)) {
            say(QString::fromLatin1(chosen->missingMessage));
            return false;
        }
        folder = QString::fromLatin1(chosen->uploadFolder);
    } else if (rule.mustList && !listed(run.rootFolders, rule.mustList)) {
        say(QStringLiteral("The inbound directory could not be found on the server."));
        return false;
    }

    top(QStringLiteral("Sending file ") + call.fileName);
    const QString remoteFolder = joined(run.root, folder);
    const QString remotePath = joined(remoteFolder, QFileInfo(call.fileName).fileName());
    const qint64 size = QFileInfo(call.fileName).size();
    if (hooks_.upload.starting)
        hooks_.upload.starting(call.fileName, remotePath, size);
    const platform::transfer::Result uploaded = run.client->upload(call.fileName, remoteFolder, &bytesMoved_);
    log(QStringLiteral("done.. %1 %2").arg(uploaded.code).arg(uploaded.error));
    if (!uploaded && !afterFailedUpload(run, remotePath, size, uploaded.error))
        return false;
    if (rule.renameToDropboxDat) {
        const QString name = QFileInfo(call.fileName).fileName();
        const QString newName = name.left(name.size() - 3) + QStringLiteral("dat");
        const auto moved = run.client->rename(run.root + name, run.root + QStringLiteral("dropbox/") + newName);
        if (!moved) {
            say(moved.error);
            return false;
        }
    }
    run.outcome.sent = true;
    sentSoFar_ = true;
    if (run.routine.registers && hooks_.addFile)
        hooks_.addFile(call.fileName, false);
    return true;
}

// An upload that failed may still have left the file on the server, whole (the server's answer was
// lost after the last byte) or in part, under its final name where the clearinghouse takes it from.
// The server's folder is read to know: a whole file counts as sent, a part is removed where the server
// allows it, and the user is told what is known and what is not. Returns whether the file is sent.
bool FtpSession::afterFailedUpload(Run &run, const QString &remotePath, qint64 size, const QString &failure)
{
    QString detail;
    const QString name = QFileInfo(run.call.fileName).fileName();
    if (bytesMoved_ == 0) {
        // No byte left: the file is not sent, whatever the server's folder holds, and a file of that
        // name there is someone else's, not to be touched. It is named so the clerk knows of it.
        const auto listed = listedSize(*run.client, remotePath, &detail, hooks_.logLine);
        const auto *found = std::get_if<std::optional<qint64>>(&listed);
        QString there;
        if (found && *found)
            there = QStringLiteral("The server's folder already holds a file of that name, %1 (%2 bytes), which "
                                   "this send did not put there and which was left as it is.")
                        .arg(remotePath)
                        .arg(**found);
        if (hooks_.upload.checked)
            hooks_.upload.checked(UploadCheck::NothingSent, there);
        warn(QStringLiteral("The upload of %1 failed (%2) before any byte of it was sent: the file is not sent.%3")
                 .arg(name, failure, there.isEmpty() ? QString() : QLatin1Char(' ') + there));
        return false;
    }
    UploadCheck check = inspectUpload(*run.client, remotePath, size, &detail, hooks_.logLine);
    // A file that is not there after all its bytes went may have been taken by the clearinghouse
    // already: that is not known.
    if (check == UploadCheck::Absent && bytesMoved_ >= size)
        check = UploadCheck::Unknown;
    if (hooks_.upload.checked)
        hooks_.upload.checked(check, detail);
    switch (check) {
    case UploadCheck::Whole:
        warn(QStringLiteral("The server did not confirm the upload of %1 (%2), but its folder holds the whole file "
                            "(%3 bytes): the file is taken as sent. Should the clearinghouse report it missing or "
                            "incomplete, send its claims again.")
                 .arg(name, failure)
                 .arg(size));
        return true;
    case UploadCheck::Absent:
        warn(QStringLiteral("The upload of %1 failed (%2). The file is not on the server.").arg(name, failure));
        break;
    case UploadCheck::PartRemoved:
        warn(QStringLiteral("The upload of %1 failed (%2). The part of the file the server had received was "
                            "removed from the server.")
                 .arg(name, failure));
        break;
    case UploadCheck::PartLeft:
        warn(QStringLiteral("The upload of %1 failed (%2) and left part of the file on the server as %3, which could "
                            "not be removed (%4). Ask the clearinghouse to discard %3 before its claims are sent "
                            "again.")
                 .arg(name, failure, remotePath, detail));
        break;
    case UploadCheck::Foreign:
        warn(QStringLiteral("The upload of %1 failed (%2), and %3: that file is not what this send left, and was "
                            "left as it is. Whether the clearinghouse has the claims is not known.")
                 .arg(name, failure, detail));
        break;
    case UploadCheck::NothingSent:
    case UploadCheck::Unknown:
        warn(QStringLiteral("The upload of %1 failed (%2) after up to %3 of its %4 bytes had gone. Whether the server holds "
                            "the file could not be found out (%5): the program cannot know whether the "
                            "clearinghouse received it.")
                 .arg(name, failure)
                 .arg(bytesMoved_)
                 .arg(size)
                 .arg(detail.isEmpty() ? QStringLiteral("the file is no longer in its folder") : detail));
        break;
    }
    return false;
}

UploadCheck FtpSession::checkUpload(const RoutineCall &call, const QString &remotePath, qint64 size, QString *detail)
{
    cancel_ = false;
    const Routine *routine = clearinghouses::routineNamed(call.routine);
    if (!routine) {
        *detail = QStringLiteral("There is no FTP routine %1.").arg(call.routine);
        return UploadCheck::Unknown;
    }
    Run run{*routine, call, nullptr, {}, {}, {}, {}, 0};
    if (!connectionOf(run)) {
        *detail = QStringLiteral("the server's address or connection is not set");
        return UploadCheck::Unknown;
    }
    const UploadCheck check = inspectUpload(*run.client, remotePath, size, detail, hooks_.logLine);
    run.client->disconnect();
    return check;
}

void FtpSession::receivePhase(Run &run)
{
    const clearinghouses::ReceiveRule &rule = run.routine.receive;
    const bool noFile = run.call.fileName.isEmpty();
    const bool runs = rule.runs == RunsWhen::Always || (rule.runs == RunsWhen::NoFile && noFile)
        || (rule.runs == RunsWhen::NoFileUnlessNoDownload && noFile && !hooks_.noDownload);
    if (!runs)
        return;
    for (const clearinghouses::ReceiveFolder &folder : rule.folders) {
        if (!run.client->isConnected() || cancel_)
            return;
        if (folder.lookup && !listed(run.rootFolders, folder.lookup)) {
            if (folder.missingMessage)
                say(QString::fromLatin1(folder.missingMessage));
            continue;
        }
        const QString path = joined(run.root, QString::fromLatin1(folder.read));
        if (!rule.twoLevel) {
            fetchFolder(run, path);
            continue;
        }
        QList<RemoteEntry> entries;
        if (const auto listing = run.client->list(path, &entries); !listing) {
            log(listing.error);
            continue;
        }
        for (const QString &sub : upperFolders(entries)) {
            if (!sub.startsWith(QLatin1Char('.')) && platform::paths::isSafeComponent(sub))
                fetchFolder(run, joined(path, sub));
        }
    }
}

void FtpSession::fetchFolder(Run &run, const QString &folder)
{
    const clearinghouses::ReceiveRule &rule = run.routine.receive;
    top(QStringLiteral("Get outbound file list."));
    QList<RemoteEntry> entries;
    if (const auto listing = run.client->list(folder, &entries); !listing) {
        log(listing.error);
        return;
    }
    top(QStringLiteral("Got list."));
    for (const RemoteEntry &entry : std::as_const(entries)) {
        if (cancel_ || !run.client->isConnected())
            return;
        const QString &name = entry.name;
        if (entry.isFolder())
            continue;
        if (!platform::paths::isSafeComponent(name)) {
            top(QStringLiteral("Skipped \"%1\": the name cannot be a local file name.").arg(name));
            continue;
        }
        if ((rule.skipName && name.toUpper() == QLatin1String(rule.skipName))
            || (rule.skipExtension && extension3(name) == QLatin1String(rule.skipExtension)))
            continue;
        top(QStringLiteral("Getting file ") + name);
        const QString remote = joined(folder, name);
        // The listed size of a file is the server's word its download is held to (a link's is its target's name).
        const qint64 listedSize = entry.kind == RemoteEntry::Kind::File ? entry.size : -1;
        const platform::transfer::Result fetched = run.client->download(remote, run.call.localFolder, listedSize);
        const QString local = run.call.localFolder + name;
        if (!fetched || !QFileInfo::exists(local)) {
            log(fetched.error);
            run.outcome.failedDownloads << name;
            continue;
        }
        run.outcome.fileReceived = true;
        ++run.outcome.receivedFiles;
        platform::groupfiles::share(local);
        platform::crashpoints::reached("report-fetched", local);
        platform::transfer::Result after{true, 0, 0, {}};
        if (rule.after == AfterFetch::Delete)
            after = run.client->remove(remote);
        else if (rule.after == AfterFetch::Archive)
            after = run.client->rename(remote, joined(folder, QStringLiteral("Archive/") + name));
        if (!after)
            log(after.error);
        platform::crashpoints::reached("report-server-deleted", local);
        if (run.routine.registers && hooks_.addFile)
            hooks_.addFile(local, true);
    }
}
