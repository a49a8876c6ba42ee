#pragma once

#include <QByteArray>
#include <QString>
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

}  // namespace testsupport
