#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The one way the program stores a file in a folder of the practice (a received report, an arriving
// 835, a claim file, an export). Those folders are shared by every member of the practice's group, so
// what lies there may be anything another member put: the store never follows a link (neither at the
// name nor at a folder between the practice's own folder and the file), never opens a named pipe in a
// way that waits for a writer, and never replaces a file it has not read. A file is written whole
// under a hidden name first, written to the disk, and then takes its name by a rename that cannot
// replace; a name found taken is looked at: a regular file of the very same bytes is the file stored
// already, anything else keeps its name and the file goes on to the next free name.
namespace platform::storedfiles {

// A folder opened for storing: its path (ending in "/") and a handle that stands for it whatever is
// renamed or linked meanwhile.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // Opens `below` ("835", "a/b", or empty for the folder itself) inside `root`, the practice's
    // folder as the program was set up with it (a link there is the practice's own choice). Every
    // folder under `root` is opened without following a link; a missing one is made and shared with
    // the practice's group when `make`. An empty folder, with `error` naming what is in the way, when
    // it cannot.
    static Folder open(const QString &root, const QString &below, bool make, QString *error);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const QString &path() const { return path_; }
    QString pathOf(const QString &name) const { return path_ + name; }

private:
    int fd_ = -1;
    QString path_;
};

// What the entry `name` of `folder` (or the path) is when it is no regular file, looked at without
// following a link or opening it ("a link", "a named pipe", "a folder", ...); empty for a regular file
// or when nothing is there.
QString notARegularFile(const Folder &folder, const QString &name);
QString notARegularFile(const QString &path);

// The bytes of the regular file `name` of `folder` (or of the path), read without following a link
// and without waiting on a named pipe. Nothing, with `error` saying what the entry is or why it could
// not be read, for anything else.
std::optional<QByteArray> readRegular(const Folder &folder, const QString &name, QString *error);
std::optional<QByteArray> readRegular(const QString &path, QString *error);

// The n-th name of a file named `name` (n >= 2): "<stem>_<n>.<ext>", or "<name>_<n>" without an
// extension. The first is the name itself.
QString numberedName(const QString &name, int n);

enum class Placed { Done, Taken, Failed };

// Gives the file `from` of `folder` the name `to` in the same folder without replacing whatever has
// it: a rename that cannot replace; where the disk has none, a second name (which cannot replace
// either) and the first one removed. Taken when `to` is there.
Placed renameWithoutReplacing(const Folder &folder, const QString &from, const QString &to, QString *error);

// A second name `to` in `folder` for its file `from`; never replaces. Failed (with `error`) also on a
// disk that keeps no second names.
Placed linkWithoutReplacing(const Folder &folder, const QString &from, const QString &to, QString *error);

struct Request {
    QString name;                     // the name the file should have
    QByteArray content;
    bool nextFreeName = true;         // a name taken by another file: the next free one; else refused
    // The names to try in turn when the first is taken (for names of a fixed form); empty: numberedName.
    // Returns empty when there is no further name.
    std::function<QString(int n)> candidate;
    QDateTime modified;               // the file's modification date, when given
};

struct Stored {
    QString name;                // the name the file has in the folder; empty when it was not stored
    QString path;                // folder + name
    bool alreadyThere = false;   // a regular file of these very bytes had the name: nothing was written
    QString passedOver;          // what had the first name, when the file took another ("… is a named pipe.")
    QString error;               // why it was not stored
    bool ok() const { return !name.isEmpty(); }
};

// Stores `request.content` in `folder` as described above, written to the disk with the folder's
// entry, and gives it the practice group's rights.
Stored store(const Folder &folder, const Request &request);

// Stores a copy of the regular file `source` (read without following a link or waiting on a pipe) in
// `folder` as `name` by store(), with the source's modification date. `folder` is opened as a root: an
// export folder the practice chose, which may itself be a link of its choosing.
Stored storeCopy(const QString &source, const QString &folder, const QString &name, bool nextFreeName);

}  // namespace platform::storedfiles
