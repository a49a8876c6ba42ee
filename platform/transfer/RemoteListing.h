#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::transfer {

// One entry of a remote folder. The name is exactly what the server listed: it is data, and a caller
// that turns it into a local file name checks it with platform::paths::isSafeComponent first.
struct RemoteEntry {
    enum class Kind { Folder, File, Link, Other };
    QString name;
    Kind kind = Kind::Other;
    qint64 size = -1;   // -1 when the listing gives none

    bool isFolder() const { return kind == Kind::Folder; }
};

// Reads the text of a folder listing as FTP servers (Unix "ls -l" and Windows/DOS styles) and SFTP
// servers send it. Lines that are no entry ("total 12", blank lines) and the entries "." and ".." are
// left out; a symbolic link is named without its " -> target" part.
class RemoteListing {
public:
    static QList<RemoteEntry> parse(const QByteArray &listing);
    static bool parseLine(const QString &line, RemoteEntry *entry);
};

}  // namespace platform::transfer
