#pragma once

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// Servers that transfer tests start for themselves on 127.0.0.1 and a free port, and stop when the
// object goes. start() returns false with `error()` saying why (a missing program, a port that never
// opened); tests skip or fail on it as they see fit.
namespace testsupport {

int freePort();
// Waits (bounded) until something accepts connections on 127.0.0.1:`port`.
bool waitForPort(int port);

class LocalServer {
public:
    virtual ~LocalServer();
    int port() const { return port_; }
    QString error() const { return error_; }

protected:
    // Starts the server with the arguments made for a free port, which it is to listen on, and waits
    // until it does (port() then names it); on another port should someone else take that one first.
    bool launch(const QString &program, const std::function<QStringList(int port)> &arguments);
    void stop();

    testsupport::TempDir dir_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

// python3 running http_server.py over the folder files(); with `tls` it speaks HTTPS with a certificate
// of its own (certificate(), to be trusted as the client's CA file). Every request it receives is
// written to requests().
class HttpServer : public LocalServer {
public:
    bool start(bool tls = false);
    QString files() const { return dir_.path() + "files/"; }
    QString certificate() const { return dir_.path() + "cert.pem"; }
    QByteArray requests() const;
    QString url(const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(path);
    }

private:
    bool tls_ = false;
};

// A self-signed certificate for 127.0.0.1 (and "localhost"), made with openssl.
bool makeCertificate(const QString &certFile, const QString &keyFile, QString *error);

// vsftpd serving root() to the anonymous account with the password "s3cret". Run as root it chroots
// into the folder, so the server's "/" is the folder; otherwise it runs as the launching user without
// chroot and the folder keeps its absolute path. remote() names a path in it either way.
class FtpServer : public LocalServer {
public:
    enum class Tls { None, Explicit, Implicit };
    // `extraConfig`: further vsftpd settings, e.g. "idle_session_timeout=1".
    bool start(Tls tls = Tls::None, const QStringList &extraConfig = {});
    QString root() const { return dir_.path() + "root/"; }
    QString remote(const QString &relative) const;
    QString certificate() const { return dir_.path() + "cert.pem"; }
    // A folder under root() that the server may write in; its local path, ending in "/".
    QString makeFolder(const QString &relative) const;
    static QString user() { return QStringLiteral("anonymous"); }
    static QString password() { return QStringLiteral("s3cret"); }

private:
    bool chrooted_ = false;
};

// An HTTP proxy that forwards nothing: it keeps every byte it receives (received()) and answers each
// request "502 Bad Gateway". address() is what a proxy setting names.
class RecordingProxy : public LocalServer {
public:
    bool start();
    QByteArray received() const;
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
};

// A misbehaving FTP server (hostile_ftp_server.py; passive mode, any login): "/endless" never ends,
// "/trickle" sends two bytes a second, "/small.txt" is an ordinary file, and the listing of
// "/endless-listing/" never ends. Uploads go to "/SendFiles"; `options` of the script say how it takes
// them ("--upload", "lose-reply": the whole file, then the connection closed without an answer;
// "--upload", "cut=N": N bytes, then closed) and "--no-delete" refuses to delete.
class HostileFtpServer : public LocalServer {
public:
    bool start(const QStringList &options = {});
};

// OpenSSH sshd with the SFTP subsystem, logging in the user who runs the test with a key made for
// the test (privateKey()). Run as root it runs in a private mount namespace that gives it its own
// empty /run/sshd, so nothing of the system is touched.
class SshServer : public LocalServer {
public:
    // With `chrootToFiles` (root only), the SFTP session is shut into files(), which it sees as "/".
    bool start(bool chrootToFiles = false);
    QString files() const { return dir_.path() + "files/"; }
    QString privateKey() const { return dir_.path() + "userkey"; }
    QString hostPublicKey() const { return dir_.path() + "hostkey.pub"; }
    QString user() const;
};

}  // namespace testsupport
