#pragma once

#include <QByteArray>
#include <QString>

namespace platform::transfer {

// The public host key an SFTP server showed, as the user is asked to accept it.
struct HostKey {
    QString host;
    int port = 22;
    QString type;          // "ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256", ...
    QByteArray blob;       // the key in the SSH wire form
    QString fingerprint;   // "SHA256:" and the unpadded Base64 digest, as OpenSSH shows it
};

// The program's own known-hosts file (OpenSSH format): the SFTP host keys the user has accepted.
// A server whose key is listed there is trusted; a changed key is always refused.
class KnownHosts {
public:
    // "known_hosts" in the program's folder of the user's application data.
    static QString defaultFile();
    // Builds the description of a key received from `host`:`port`.
    static HostKey describe(const QString &host, int port, const QByteArray &blob);
    // The host field of a line: "host" on port 22, "[host]:port" on any other.
    static QString hostPattern(const QString &host, int port);
    // Adds the key to `file` (created with its folder when missing), written through a temporary
    // file and a rename so that the lines already there are never lost.
    static bool remember(const QString &file, const HostKey &key, QString *error);
};

}  // namespace platform::transfer
