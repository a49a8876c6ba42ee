#pragma once

#include "platform/transfer/KnownHosts.h"
#include "platform/transfer/RemoteListing.h"
#include "platform/transfer/TransferLimits.h"
#include "platform/transfer/TransferResult.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace platform::transfer {

class CurlEasy;
struct SftpHostKeyCheck;

// A synchronous session with an FTP, FTP-over-TLS or SFTP server: connect once, then list, change
// folder, upload, download, rename and delete, each call returning when the server has answered.
//
// Remote paths are the server's: one that starts with "/" is absolute, any other is taken from the
// current folder (the login folder until changeFolder). TLS certificates are checked against the
// system store, SFTP host keys against the program's known-hosts file; a key not yet known is put to
// `confirmHostKey`, and a changed key is always refused. Downloads are written under a temporary name
// and renamed into place only when the transfer completed. No proxy is used, whatever the environment
// says: the login and the files go straight to the server.
class FtpClient {
public:
    // FtpExplicitTlsClearData protects the login and commands but sends the files in the clear
    // (PROT C), for servers that want it so.
    enum class Protocol { Ftp, FtpExplicitTls, FtpImplicitTls, Sftp, FtpExplicitTlsClearData };
    enum class HostKeyAnswer { Reject, AcceptOnce, AcceptAndRemember };

    struct Settings {
        QString host;
        int port = 0;   // 0: the protocol's usual port (21, 990 for implicit TLS, 22)
        QString user;
        QString password;
        Protocol protocol = Protocol::Ftp;
        bool passive = true;
        int timeoutSeconds = 120;
        // A download or listing past these ends with a message, keeps nothing, and ends the session
        // (a server that sends without end is not asked for more).
        TransferLimits limits;
        QString caFile;           // a certificate bundle trusted instead of the system store
        QString knownHostsFile;   // SFTP; empty: KnownHosts::defaultFile()
        QString privateKeyFile;   // SFTP: also offer this key when logging in
        std::function<HostKeyAnswer(const HostKey &)> confirmHostKey;
        Progress progress;
        std::function<void(const QString &)> onReply;   // each line the server answers
    };

    explicit FtpClient(Settings settings);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    static int defaultPort(Protocol protocol);

    Result connect();
    // Ends the session. Safe at any moment, also from a callback of a transfer under way (the session
    // window's Disconnect button): that transfer then stops, fails as cancelled and leaves no partial
    // file, and the session ends as soon as it has returned.
    void disconnect();
    // Whether the session is open: false once disconnected, after a failure that lost the connection,
    // and as soon as the server has closed the connection (an idle time-out), without waiting for the
    // next command. A lost session is not logged in again silently: commands fail until connect().
    bool isConnected() const;

    // The entries of `folder`, without "." and "..".
    Result list(const QString &folder, QList<RemoteEntry> *entries);
    Result changeFolder(const QString &folder);
    QString currentFolder() const { return current_; }
    // Uploads `localFile` into `remoteFolder` under its own name; an empty folder is the current one.
    // `handedOver` (may be null) gets how many bytes of the file were handed to the transfer: the most
    // that can have reached the server, 0 when nothing of the file left.
    Result upload(const QString &localFile, const QString &remoteFolder, qint64 *handedOver = nullptr);
    // Downloads `remoteFile` to `localTarget`: a folder (an existing one, or a path ending in "/"),
    // where the file keeps its remote name, or a full file path. `listedSize` is the size the listing gave
    // the file (-1: none); over SFTP a file that arrives with another length is not kept and the call
    // fails, as an FTP download whose length disagrees with the server's SIZE reply does.
    Result download(const QString &remoteFile, const QString &localTarget, qint64 listedSize = -1);
    Result rename(const QString &from, const QString &to);
    Result remove(const QString &remoteFile);

private:
    qint64 declaredSize(const QString &source);
    Result refuse(const QString &message) const;
    Result checkPath(const QString &path) const;
    QString absolute(const QString &path) const;
    QString urlOf(const QString &absolutePath, bool folder) const;
    // `knownTotal`: the length of a download the transfer itself does not tell, for the progress.
    void prepare(const QString &url, qint64 knownTotal = -1);
    Result run(const QString &what);
    Result commands(const QStringList &lines, const QString &what);

    Settings settings_;
    std::unique_ptr<CurlEasy> easy_;
    std::unique_ptr<SftpHostKeyCheck> hostKey_;
    bool connected_ = false;
    bool disconnectRequested_ = false;   // by a callback while a request was under way
    QString current_;   // absolute, with a trailing "/"
};

}  // namespace platform::transfer
