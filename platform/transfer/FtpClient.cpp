#include "platform/transfer/FtpClient.h"

#include "platform/Paths.h"
#include "platform/transfer/CurlEasy.h"
#include "platform/transfer/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform::transfer {

// What the SFTP host-key callback needs, and why it refused a key (for the error message).
struct SftpHostKeyCheck {
    QString host;
    int port = 22;
    QString file;
    std::function<FtpClient::HostKeyAnswer(const HostKey &)> confirm;
    QString refusal;
};

namespace {

int checkHostKey(CURL *, const curl_khkey *, const curl_khkey *found, curl_khmatch match, void *data)
{
    auto *check = static_cast<SftpHostKeyCheck *>(data);
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    const QByteArray raw(found->key, found->len ? qsizetype(found->len) : qsizetype(qstrlen(found->key)));
    const HostKey key = KnownHosts::describe(check->host, check->port, found->len ? raw : QByteArray::fromBase64(raw));
    if (match == CURLKHMATCH_MISMATCH) {
        check->refusal = QStringLiteral("The host key of %1 has changed since it was accepted (it is now %2). The "
                                        "connection was refused: someone may be intercepting it.")
                             .arg(check->host, key.fingerprint);
        return CURLKHSTAT_REJECT;
    }
    if (!check->confirm) {
        check->refusal = QStringLiteral("The host key of %1 is not known (%2).").arg(check->host, key.fingerprint);
        return CURLKHSTAT_REJECT;
    }
    switch (check->confirm(key)) {
    case FtpClient::HostKeyAnswer::Reject:
        check->refusal = QStringLiteral("The host key of %1 was not accepted.").arg(check->host);
        return CURLKHSTAT_REJECT;
    case FtpClient::HostKeyAnswer::AcceptOnce:
        return CURLKHSTAT_FINE;
    case FtpClient::HostKeyAnswer::AcceptAndRemember:
        // The user accepted the key; a file that cannot be written only means being asked again.
        KnownHosts::remember(check->file, key, nullptr);
        return CURLKHSTAT_FINE;
    }
    return CURLKHSTAT_REJECT;
}

bool isSafeRemotePath(const QString &path)
{
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;   // a line end would smuggle a second command to an FTP server
    }
    return true;
}

bool isValidHost(const QString &host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9._-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return name.match(host).hasMatch() || (host.contains(QLatin1Char(':')) && ipv6.match(host).hasMatch());
}

// A path for the SFTP command parser of libcurl: in double quotes, with " and \ escaped.
QString quoted(const QString &path)
{
    QString escaped = path;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A byte count for a message: "16 MB", "64 KB", "100 bytes" (rounded down).
QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool losesConnection(int code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_LOGIN_DENIED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSH:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return true;
    default:
        return false;
    }
}

}  // namespace

FtpClient::FtpClient(Settings settings) : settings_(std::move(settings)), hostKey_(std::make_unique<SftpHostKeyCheck>())
{
    if (settings_.port <= 0)
        settings_.port = defaultPort(settings_.protocol);
    if (settings_.knownHostsFile.isEmpty())
        settings_.knownHostsFile = KnownHosts::defaultFile();
    hostKey_->host = settings_.host;
    hostKey_->port = settings_.port;
    hostKey_->file = settings_.knownHostsFile;
    hostKey_->confirm = settings_.confirmHostKey;
}

FtpClient::~FtpClient() = default;

int FtpClient::defaultPort(Protocol protocol)
{
    switch (protocol) {
    case Protocol::Ftp:
    case Protocol::FtpExplicitTls:
    case Protocol::FtpExplicitTlsClearData:
        return 21;
    case Protocol::FtpImplicitTls:
        return 990;
    case Protocol::Sftp:
        return 22;
    }
    return 21;
}

Result FtpClient::refuse(const QString &message) const
{
    return {false, CURLE_OK, 0, message};
}

Result FtpClient::connect()
{
    disconnect();
    if (!isValidHost(settings_.host))
        return refuse(QStringLiteral("\"%1\" is not a valid host name.").arg(settings_.host));
    if (!isSafeRemotePath(settings_.user))
        return refuse(QStringLiteral("The user name is not valid."));
    easy_ = std::make_unique<CurlEasy>();
    easy_->setSecret(settings_.password);
    easy_->setReplyListener(settings_.onReply);

    // The login folder: for FTP the empty path of the address, for SFTP "~/".
    prepare(urlOf(QString(), true));
    curl_easy_setopt(easy_->handle(), CURLOPT_NOBODY, 1L);
    Result result = run(QStringLiteral("Could not connect to %1").arg(settings_.host));
    if (!result.ok) {
        easy_.reset();
        return result;
    }
    const char *entryPath = nullptr;
    curl_easy_getinfo(easy_->handle(), CURLINFO_FTP_ENTRY_PATH, &entryPath);
    const QString home = entryPath ? QString::fromUtf8(entryPath) : QString();
    current_ = platform::paths::withTrailingSlash(home.startsWith(QLatin1Char('/')) ? QDir::cleanPath(home)
                                                                                    : QStringLiteral("/"));
    connected_ = true;
    return result;
}

void FtpClient::disconnect()
{
    connected_ = false;
    if (easy_ && easy_->performing()) {
        // Called back from inside the request: its handle is still in use. The request stops at its
        // next step and run() ends the session when it returns.
        disconnectRequested_ = true;
        easy_->cancel();
        return;
    }
    easy_.reset();   // closes the connection (QUIT on FTP)
}

bool FtpClient::isConnected() const
{
    if (!connected_ || !easy_)
        return false;
    if (easy_->performing())
        return true;
    // libcurl would notice a closed connection only at the next request, and then log in again
    // without a word: ask the system whether the server has closed the connection.
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(easy_->handle(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return false;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    return info.tcpi_state == TCP_ESTABLISHED;
}

Result FtpClient::checkPath(const QString &path) const
{
    if (!isConnected())
        return refuse(QStringLiteral("Not connected to %1.").arg(settings_.host));
    if (!isSafeRemotePath(path))
        return refuse(QStringLiteral("The remote name \"%1\" is not valid.").arg(path));
    return {true, CURLE_OK, 0, {}};
}

QString FtpClient::absolute(const QString &path) const
{
    const QString joined = path.startsWith(QLatin1Char('/')) ? path : current_ + path;
    return QDir::cleanPath(joined);
}

QString FtpClient::urlOf(const QString &absolutePath, bool folder) const
{
    const bool sftp = settings_.protocol == Protocol::Sftp;
    const QString scheme = sftp ? QStringLiteral("sftp")
        : settings_.protocol == Protocol::FtpImplicitTls ? QStringLiteral("ftps")
                                                         : QStringLiteral("ftp");
    const QString host = settings_.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + settings_.host + QLatin1Char(']')
                                                                    : settings_.host;
    QString url = QStringLiteral("%1://%2:%3/").arg(scheme, host).arg(settings_.port);
    if (absolutePath.isEmpty())
        return sftp ? url + QStringLiteral("~/") : url;   // the login folder
    // An FTP address path is relative to the login folder; "%2F" makes it start at the server's root.
    if (!sftp)
        url += QStringLiteral("%2F");
    QStringList segments;
    for (const QString &segment : absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    url += segments.join(QLatin1Char('/'));
    if (folder && !segments.isEmpty())
        url += QLatin1Char('/');
    return url;
}

void FtpClient::prepare(const QString &url, qint64 knownTotal)
{
    Progress progress = settings_.progress;
    if (progress && knownTotal > 0)
        progress = [shown = settings_.progress, knownTotal](qint64 done, qint64 total) {
            return shown(done, total > 0 ? total : knownTotal);
        };
    easy_->prepare(settings_.timeoutSeconds, settings_.caFile, progress, settings_.limits.slowBytesPerSecond,
                   settings_.limits.slowSeconds);
    CURL *curl = easy_->handle();
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    // Never a proxy from the environment (ftp_proxy, all_proxy): an HTTP proxy would see the login in
    // the clear, drop the TLS of the session and answer for the server.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.toUtf8().constData());
    switch (settings_.protocol) {
    case Protocol::Sftp:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "sftp");
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES,
                         long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD
                              | (settings_.privateKeyFile.isEmpty() ? 0 : CURLSSH_AUTH_PUBLICKEY)));
        if (!settings_.privateKeyFile.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, settings_.privateKeyFile.toLocal8Bit().constData());
            const QString publicKey = settings_.privateKeyFile + QStringLiteral(".pub");
            curl_easy_setopt(curl, CURLOPT_SSH_PUBLIC_KEYFILE,
                             QFile::exists(publicKey) ? publicKey.toLocal8Bit().constData() : "");
        }
        curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, settings_.knownHostsFile.toLocal8Bit().constData());
        curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &checkHostKey);
        curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, hostKey_.get());
        break;
    case Protocol::FtpImplicitTls:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftps");
        break;
    case Protocol::FtpExplicitTls:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));   // AUTH TLS, or no login at all
        break;
    case Protocol::FtpExplicitTlsClearData:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_CONTROL));   // AUTH TLS, then PROT C
        break;
    case Protocol::Ftp:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        break;
    }
    if (settings_.protocol != Protocol::Sftp) {
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        if (!settings_.passive)
            curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    }
}

Result FtpClient::run(const QString &what)
{
    hostKey_->refusal.clear();
    Result result = easy_->perform(what);
    if (disconnectRequested_) {
        // disconnect() was called back during the request: the request was cancelled, the session ends now.
        disconnectRequested_ = false;
        easy_.reset();
        connected_ = false;
        result.ok = false;
        if (result.error.isEmpty())
            result.error = what + QStringLiteral(": The transfer was cancelled.");
        return result;
    }
    if (easy_->stopped()) {
        // A limit was passed: the server is left, whatever it still sends.
        easy_.reset();
        connected_ = false;
        return result;
    }
    if (!result.ok && !hostKey_->refusal.isEmpty())
        result.error = what + QStringLiteral(": ") + hostKey_->refusal;
    if (!result.ok && losesConnection(result.code))
        connected_ = false;
    return result;
}

Result FtpClient::list(const QString &folder, QList<RemoteEntry> *entries)
{
    entries->clear();
    if (Result bad = checkPath(folder); !bad)
        return bad;
    const QString path = absolute(folder);
    QByteArray listing;
    prepare(urlOf(path, true));
    const qint64 most = settings_.limits.maxListingBytes;
    easy_->setSink([&listing, &path, most, this](const char *data, size_t size) -> size_t {
        if (listing.size() + qint64(size) > most) {
            easy_->stop(QStringLiteral("The listing of %1 is longer than %2, the most a listing may have; the server was "
                                       "left.")
                            .arg(path, sizeText(most)));
            return 0;
        }
        listing.append(data, qsizetype(size));
        return size;
    });
    Result result = run(QStringLiteral("Could not list %1").arg(path));
    if (result.ok)
        *entries = RemoteListing::parse(listing);
    return result;
}

Result FtpClient::changeFolder(const QString &folder)
{
    QList<RemoteEntry> entries;
    Result result = list(folder, &entries);   // proves that the folder exists and can be read
    if (result.ok)
        current_ = platform::paths::withTrailingSlash(absolute(folder));
    return result;
}

Result FtpClient::upload(const QString &localFile, const QString &remoteFolder, qint64 *handedOver)
{
    qint64 read = 0;
    if (!handedOver)
        handedOver = &read;
    *handedOver = 0;
    if (Result bad = checkPath(remoteFolder); !bad)
        return bad;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("The file %1 could not be opened: %2").arg(localFile, file.errorString()));
    const QString folder = remoteFolder.isEmpty() ? current_ : remoteFolder;
    const QString target = absolute(folder + QLatin1Char('/') + QFileInfo(localFile).fileName());
    prepare(urlOf(target, false));
    CURL *curl = easy_->handle();
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    easy_->setSource([&file, handedOver](char *data, size_t size) {
        const qint64 read = file.read(data, qint64(size));
        if (read > 0)
            *handedOver += read;
        return read < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(read);
    });
    return run(QStringLiteral("Could not upload %1 to %2").arg(localFile, target));
}

Result FtpClient::download(const QString &remoteFile, const QString &localTarget, qint64 listedSize)
{
    if (Result bad = checkPath(remoteFile); !bad)
        return bad;
    const QString source = absolute(remoteFile);
    QString localPath = localTarget;
    if (localTarget.endsWith(QLatin1Char('/')) || QFileInfo(localTarget).isDir()) {
        const QString name = source.section(QLatin1Char('/'), -1);
        if (!platform::paths::isSafeComponent(name))
            return refuse(QStringLiteral("The remote file name \"%1\" cannot be used as a local file name.").arg(name));
        localPath = platform::paths::withTrailingSlash(localTarget) + name;
    }
    PartialFile file(localPath);
    QString error;
    if (!file.open(&error))
        return refuse(error);
    // An FTP server gives a file's length in its SIZE reply, and libcurl would stop reading there: a
    // server whose word is wrong would have the file cut short without a word. The file is read to its
    // end instead, and its length held against the server's word.
    const bool ftp = settings_.protocol != Protocol::Sftp;
    const qint64 declared = ftp ? declaredSize(source) : -1;
    if (!easy_)
        return refuse(QStringLiteral("Could not download %1: the connection was closed.").arg(source));
    prepare(urlOf(source, false), declared);
    if (ftp)
        curl_easy_setopt(easy_->handle(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    const qint64 most = settings_.limits.maxFileBytes;
    qint64 received = 0;
    easy_->setSink([&file, &received, &source, most, this](const char *data, size_t size) -> size_t {
        received += qint64(size);
        if (received > most) {
            easy_->stop(QStringLiteral("The file %1 is larger than %2, the most a download may have; nothing of it was "
                                       "kept and the server was left.")
                            .arg(source, sizeText(most)));
            return 0;
        }
        return file.write(data, size);
    });
    Result result = run(QStringLiteral("Could not download %1").arg(source));
    // SFTP gives no word of its own to hold the file against: libcurl reads only as far as the length it
    // finds on opening the file, so a file the server is still writing would be cut there. The listing
    // the caller chose the file from is the server's word then; a file that grew or shrank since is not
    // kept, and its next download takes it whole.
    const qint64 expected = ftp ? declared : listedSize;
    if (result.ok && expected >= 0 && received != expected) {
        result.ok = false;
        result.error = QStringLiteral("The file %1 arrived with %2 bytes, and the server says it holds %3 bytes: the "
                                      "copy was not kept here, and the file was left on the server.")
                           .arg(source)
                           .arg(received)
                           .arg(expected);
        return result;   // removed with `file`
    }
    if (result.ok && !file.commit(&result.error))
        result.ok = false;
    return result;   // an uncommitted download is removed with `file`
}

// The length the server's SIZE reply gives the file; -1 when it gives none.
qint64 FtpClient::declaredSize(const QString &source)
{
    prepare(urlOf(source, false));
    curl_easy_setopt(easy_->handle(), CURLOPT_NOBODY, 1L);
    if (!run(QStringLiteral("Could not ask the size of %1").arg(source)).ok || !easy_)
        return -1;
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_->handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return qint64(length);
}

Result FtpClient::commands(const QStringList &lines, const QString &what)
{
    prepare(urlOf(QString(), true));
    curl_slist *list = nullptr;
    for (const QString &line : lines)
        list = curl_slist_append(list, line.toUtf8().constData());
    CURL *curl = easy_->handle();
    curl_easy_setopt(curl, CURLOPT_QUOTE, list);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    Result result = run(what);
    if (easy_)   // gone when the session was disconnected during the command
        curl_easy_setopt(easy_->handle(), CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    return result;
}

Result FtpClient::rename(const QString &from, const QString &to)
{
    if (Result bad = checkPath(from); !bad)
        return bad;
    if (Result bad = checkPath(to); !bad)
        return bad;
    const QString source = absolute(from);
    const QString target = absolute(to);
    const QString what = QStringLiteral("Could not rename %1 to %2").arg(source, target);
    if (settings_.protocol == Protocol::Sftp)
        return commands({QStringLiteral("rename ") + quoted(source) + QLatin1Char(' ') + quoted(target)}, what);
    return commands({QStringLiteral("RNFR ") + source, QStringLiteral("RNTO ") + target}, what);
}

Result FtpClient::remove(const QString &remoteFile)
{
    if (Result bad = checkPath(remoteFile); !bad)
        return bad;
    const QString path = absolute(remoteFile);
    const QString what = QStringLiteral("Could not delete %1").arg(path);
    if (settings_.protocol == Protocol::Sftp)
        return commands({QStringLiteral("rm ") + quoted(path)}, what);
    return commands({QStringLiteral("DELE ") + path}, what);
}

}  // namespace platform::transfer
