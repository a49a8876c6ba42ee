#include "tests/support/LocalServers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The sockets listening on TCP `port` at any local address, as a process's descriptors name them
// ("socket:[inode]"), from the kernel's tables.
QSet<QByteArray> listeningSockets(int port)
{
    QSet<QByteArray> sockets;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();   // the heading
        while (!file.atEnd()) {
            // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A")   // 0A: listening
                continue;
            const QByteArray &local = fields[1];
            bool ok = false;
            if (local.mid(local.lastIndexOf(':') + 1).toInt(&ok, 16) == port && ok)
                sockets.insert("socket:[" + fields[9] + "]");
        }
    }
    return sockets;
}

// Whether process `root`, or a process it started, holds one of `sockets` open.
bool heldBy(qint64 root, const QSet<QByteArray> &sockets)
{
    if (sockets.isEmpty())
        return false;
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid …: the name may hold spaces and parentheses, so read after its last ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            parents.insert(pid, after[1].toLongLong());
    }
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 up = it.key();
        for (int depth = 0; depth < 16 && up > 1 && up != root; ++depth)
            up = parents.value(up, 0);
        if (up != root)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(it.key());
        for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const ssize_t length = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target);
            if (length > 0 && sockets.contains(QByteArray(target, int(length))))
                return true;
        }
    }
    return false;
}

bool run(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + ": " + QString::fromLocal8Bit(process.readAll()) + process.errorString();
        return false;
    }
    return true;
}

}  // namespace

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool waitForPort(int port)
{
    for (int waited = 0; waited < serverStartMs; waited += 50) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(port);
        bool open = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        // The port comes from the ephemeral range, so with nothing listening yet the kernel can give
        // this very connection that port as its own: TCP then connects the socket to itself. That is
        // not the server.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (open && ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0 && ntohs(local.sin_port) == port)
            open = false;
        ::close(fd);
        if (open)
            return true;
        QThread::msleep(50);
    }
    return false;
}

LocalServer::~LocalServer()
{
    stop();
}

bool LocalServer::launch(const QString &program, const std::function<QStringList(int port)> &arguments)
{
    // A free port is only free until someone takes it: a test running beside this one may start its
    // own server on it before this one binds it. The server is ready once a socket of its own listens
    // on the port (answering connections is not enough: they may be the other server's); one that
    // ends without listening is started again on another port.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePort();
        process_.start(program, arguments(port_));
        if (!process_.waitForStarted(serverStartMs)) {
            error_ = program + ": " + process_.errorString();
            return false;
        }
        for (int waited = 0; waited < serverStartMs && process_.state() != QProcess::NotRunning; waited += 50) {
            if (heldBy(process_.processId(), listeningSockets(port_)))
                return true;
            QThread::msleep(50);
        }
        process_.waitForFinished(200);
        error_ = program + " did not open its port: " + QString::fromLocal8Bit(process_.readAll());
        stop();
    }
    return false;
}

void LocalServer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool HttpServer::start(bool tls)
{
    tls_ = tls;
    QDir().mkpath(files());
    const QString script = testsupport::sourceDir() + "/tests/platform/transfer/http_server.py";
    QStringList options = {"--root", files(), "--log", dir_.file("requests.log")};
    if (tls) {
        if (!makeCertificate(certificate(), dir_.file("key.pem"), &error_))
            return false;
        options << "--cert" << certificate() << "--key" << dir_.file("key.pem");
    }
    return launch(QStringLiteral("python3"), [&](int port) { return QStringList{script, "--port", QString::number(port)} + options; });
}

QByteArray HttpServer::requests() const
{
    QFile file(dir_.file("requests.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool makeCertificate(const QString &certFile, const QString &keyFile, QString *error)
{
    return run(QStringLiteral("openssl"),
               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", keyFile, "-out", certFile},
               error);
}

QString FtpServer::remote(const QString &relative) const
{
    return (chrooted_ ? QStringLiteral("/") : root()) + relative;
}

QString FtpServer::makeFolder(const QString &relative) const
{
    const QString path = root() + relative;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::Permissions(0x7777));   // the anonymous account writes here
    return path + "/";
}

bool FtpServer::start(Tls tls, const QStringList &extraConfig)
{
    chrooted_ = ::geteuid() == 0;
    QDir().mkpath(root());
    // A chroot needs a root folder that the anonymous account can enter but not write.
    QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(root(), QFileDevice::Permissions(0x7755));
    testsupport::writeFile(dir_.file("passwords"), password().toUtf8() + "\n");
    QStringList config = {
        "listen=YES", "listen_address=127.0.0.1", "listen_port=@PORT@", "background=NO",
        "anonymous_enable=YES", "local_enable=NO", "anon_root=" + root(), "write_enable=YES",
        "anon_upload_enable=YES", "anon_mkdir_write_enable=YES", "anon_other_write_enable=YES",
        "anon_umask=022", "secure_email_list_enable=YES", "email_password_file=" + dir_.file("passwords"),
        "pasv_enable=YES", "pasv_address=127.0.0.1", "connect_from_port_20=NO", "seccomp_sandbox=NO",
        "xferlog_enable=NO", "vsftpd_log_file=" + dir_.file("vsftpd.log"), "dual_log_enable=NO"};
    if (chrooted_)
        config << "run_as_launching_user=NO" << "ftp_username=ftp" << "nopriv_user=nobody";
    else
        config << "run_as_launching_user=YES";
    if (tls != Tls::None) {
        if (!makeCertificate(certificate(), dir_.file("key.pem"), &error_))
            return false;
        config << "ssl_enable=YES" << "allow_anon_ssl=YES" << "force_anon_logins_ssl=YES"
               << "force_anon_data_ssl=YES" << "require_ssl_reuse=NO" << "rsa_cert_file=" + certificate()
               << "rsa_private_key_file=" + dir_.file("key.pem");
        if (tls == Tls::Implicit)
            config << "implicit_ssl=YES";
    }
    config += extraConfig;
    return launch(QStringLiteral("/usr/sbin/vsftpd"), [&](int port) {
        testsupport::writeFile(dir_.file("vsftpd.conf"), QStringList(config).replaceInStrings("@PORT@", QString::number(port)).join('\n').toUtf8() + "\n");
        return QStringList{dir_.file("vsftpd.conf")};
    });
}

bool RecordingProxy::start()
{
    const QString script = testsupport::sourceDir() + "/tests/platform/transfer/recording_proxy.py";
    return launch(QStringLiteral("python3"),
                  [&](int port) { return QStringList{script, "--port", QString::number(port), "--record", dir_.file("received")}; });
}

bool HostileFtpServer::start(const QStringList &options)
{
    const QString script = testsupport::sourceDir() + "/tests/platform/transfer/hostile_ftp_server.py";
    return launch(QStringLiteral("python3"),
                  [&](int port) { return QStringList{script, "--port", QString::number(port)} + options; });
}

QByteArray RecordingProxy::received() const
{
    QFile file(dir_.file("received"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString SshServer::user() const
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

bool SshServer::start(bool chrootToFiles)
{
    QDir().mkpath(files());
    QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7700));
    if (!run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", dir_.file("hostkey")}, &error_)
        || !run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", privateKey()}, &error_))
        return false;
    QFile::copy(privateKey() + ".pub", dir_.file("authorized_keys"));
    const bool root = ::geteuid() == 0;
    if (chrootToFiles && !root) {
        error_ = QStringLiteral("a chrooted SFTP session needs a server run by root");
        return false;
    }
    QStringList config = {
        "ListenAddress 127.0.0.1", "Port @PORT@", "HostKey " + dir_.file("hostkey"),
        "PidFile " + dir_.file("sshd.pid"), "AuthorizedKeysFile " + dir_.file("authorized_keys"),
        "StrictModes no", root ? "UsePAM yes" : "UsePAM no", "PasswordAuthentication no",
        "KbdInteractiveAuthentication no", "PubkeyAuthentication yes", "PermitRootLogin prohibit-password",
        "Subsystem sftp internal-sftp", "LogLevel ERROR"};
    // The chroot folder and every folder above it must belong to root and be writable by no one else:
    // files() is bound onto such a place inside the private mount namespace.
    const QString jail = QStringLiteral("/run/sftproot");
    if (chrootToFiles)
        config << "Match User " + user() << "  ChrootDirectory " + jail << "  ForceCommand internal-sftp";
    const QString sshd = "exec /usr/sbin/sshd -D -e -f " + dir_.file("sshd_config");
    // sshd run by root wants /run/sshd; a private mount namespace gets an empty /run of its own.
    QString prepare;
    if (root) {
        prepare = "mount -t tmpfs -o mode=755 tmpfs /run && mkdir -m 755 /run/sshd && ";
        if (chrootToFiles) {
            QFile::setPermissions(files(), QFileDevice::Permissions(0x7755));
            prepare += "mkdir -m 755 " + jail + " && mount --bind " + files() + " " + jail + " && ";
        }
    }
    return launch(root ? "unshare" : "sh", [&](int port) {
        testsupport::writeFile(dir_.file("sshd_config"), config.join('\n').replace("@PORT@", QString::number(port)).toUtf8() + "\n");
        return root ? QStringList{"-m", "sh", "-c", prepare + sshd} : QStringList{"-c", sshd};
    });
}

}  // namespace testsupport
