#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable Qt text in GoogleTest failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }

namespace testsupport {

// How long a test server may take to come up. Generous, since a loaded machine (the whole suite in
// parallel beside a build) can take many seconds to start python3 or generate a key; the waits end as
// soon as the server is ready, so a quiet machine does not pay for it.
constexpr int serverStartMs = 90000;

// The source tree (for fixtures under tests/fixtures/) and the folder of the built binaries.
QString sourceDir();
QString binDir();
QString fixturePath(const QString &relative);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// A temporary folder removed at the end of the test; path() ends with "/".
class TempDir {
public:
    TempDir();
    QString path() const;
    QString file(const QString &name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a temporary folder for the life
// of the object, so registry, shell folders and locks of a test never touch the user's own.
class IsolatedUser {
public:
    IsolatedUser();
    ~IsolatedUser();
    QString home() const { return dir_.path(); }

private:
    TempDir dir_;
    QList<QPair<QByteArray, QByteArray>> saved_;
};

// The user's file-creation mask set to `mask` for the life of the object: the test's own files and the
// programs it starts are made under it.
class CreationMask {
public:
    explicit CreationMask(unsigned mask);
    ~CreationMask();
    CreationMask(const CreationMask &) = delete;
    CreationMask &operator=(const CreationMask &) = delete;

private:
    unsigned saved_;
};

// Every file (with its bytes) and folder (with "/") below `folder`, hidden ones too, by relative path;
// empty when the folder does not exist.
QMap<QString, QByteArray> snapshot(const QString &folder);

// The mode bits (permissions, set-ID, sticky) of a file or folder; 0 when it does not exist.
unsigned modeOf(const QString &path);

// Every file and folder at or below `path` (links not followed) that gives other users any
// permission, each as "<path> <octal mode>"; empty when none does.
QStringList openToOthers(const QString &path);

}  // namespace testsupport
