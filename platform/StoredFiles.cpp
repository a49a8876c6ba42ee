#include "platform/StoredFiles.h"

#include "platform/FileRoutines.h"
#include "platform/GroupFiles.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::storedfiles {

namespace {

constexpr int IdLength = 12;
// A form with a counter gives up after so many names taken: a folder that full needs a look.
constexpr int MostNames = 10000;

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

QString why(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int retried(const std::function<int()> &call)
{
    int rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

void closeFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Opens the entry `name` of the folder `dirFd` (AT_FDCWD: a path) for reading: never through a link,
// never waiting for a pipe's writer. -1 with errno when it cannot.
int openForReading(int dirFd, const QString &name)
{
    const QByteArray path = encoded(name);
    return retried([&] { return ::openat(dirFd, path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
}

QString kindAt(int dirFd, const QString &name)
{
    struct stat st {};
    if (::fstatat(dirFd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return platform::files::kindOfEntry(st.st_mode);
}

bool isThere(int dirFd, const QString &name)
{
    struct stat st {};
    return ::fstatat(dirFd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

std::optional<QByteArray> readAt(int dirFd, const QString &name, const QString &shown, QString *error)
{
    const int fd = openForReading(dirFd, name);
    if (fd < 0) {
        const int failed = errno;
        const QString kind = kindAt(dirFd, name);
        if (error)
            *error = !kind.isEmpty() ? QStringLiteral("%1 is %2, not a file the program keeps.").arg(shown, kind)
                                     : QStringLiteral("Unable to read %1: %2").arg(shown, why(failed));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("%1 is %2, not a file the program keeps.").arg(shown, platform::files::kindOfEntry(st.st_mode));
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(shown, file.errorString());
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(shown, file.errorString());
        return std::nullopt;
    }
    return content;
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return retried([&] { return ::fsync(fd); }) == 0;
}

void setModified(int fd, const QDateTime &when)
{
    if (!when.isValid())
        return;
    const qint64 ms = when.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000L}};
    ::futimens(fd, times);
}

bool syncFolder(const Folder &folder)
{
    return retried([&] { return ::fsync(folder.fd()); }) == 0;
}

// The file written whole, not yet under any name of the folder (a file the kernel keeps without a
// name, or a hidden temporary name where the disk has no such files).
class Unnamed {
public:
    explicit Unnamed(const Folder &folder) : folder_(folder) {}
    ~Unnamed()
    {
        if (!temporary_.isEmpty())
            ::unlinkat(folder_.fd(), encoded(temporary_).constData(), 0);
        closeFd(fd_);
    }
    Unnamed(const Unnamed &) = delete;
    Unnamed &operator=(const Unnamed &) = delete;

    bool write(const QString &name, const QByteArray &content, const QDateTime &modified, QString *error)
    {
        name_ = name;
        content_ = content;
        modified_ = modified;
        fd_ = retried([&] { return ::openat(folder_.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
        if (fd_ < 0)
            return writeNamed(error);
        return fill(error);
    }

    // Gives the file the name `name`, never replacing what has it.
    Placed name(const QString &name, QString *error)
    {
        if (temporary_.isEmpty()) {
            const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd_);
            const QByteArray target = encoded(name);
            if (retried([&] { return ::linkat(AT_FDCWD, self.constData(), folder_.fd(), target.constData(), AT_SYMLINK_FOLLOW); }) == 0)
                return Placed::Done;
            if (errno == EEXIST)
                return Placed::Taken;
            // No way to name a nameless file here (no /proc): a hidden name after all.
            if (!writeNamed(error))
                return Placed::Failed;
        }
        const Placed placed = renameWithoutReplacing(folder_, temporary_, name, error);
        if (placed == Placed::Done)
            temporary_.clear();
        return placed;
    }

private:
    bool fill(QString *error)
    {
        if (!writeAll(fd_, content_)) {
            *error = QStringLiteral("Unable to write %1 to the disk: %2").arg(folder_.pathOf(name_), why(errno));
            return false;
        }
        setModified(fd_, modified_);
        return true;
    }

    // The file under a hidden name that no other file has, for a disk without nameless files.
    bool writeNamed(QString *error)
    {
        closeFd(fd_);
        temporary_ = QStringLiteral(".") + name_ + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(IdLength)
            + QStringLiteral(".storing");
        const QByteArray path = encoded(temporary_);
        fd_ = retried([&] { return ::openat(folder_.fd(), path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
        if (fd_ < 0) {
            const int failed = errno;
            temporary_.clear();
            *error = QStringLiteral("Unable to write a file in %1: %2").arg(folder_.path(), why(failed));
            return false;
        }
        return fill(error);
    }

    const Folder &folder_;
    int fd_ = -1;
    QString temporary_;
    QString name_;
    QByteArray content_;
    QDateTime modified_;
};

}  // namespace

Folder::~Folder()
{
    closeFd(fd_);
}

Folder::Folder(Folder &&other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
    other.fd_ = -1;
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    if (this != &other) {
        closeFd(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Folder Folder::open(const QString &root, const QString &below, bool make, QString *error)
{
    const auto refused = [&](const QString &message) {
        if (error)
            *error = message;
        return Folder();
    };
    QString path = platform::paths::withTrailingSlash(root);
    if (path.isEmpty())
        return refused(QStringLiteral("No folder is set for this file."));
    if (make && !QFileInfo::exists(path) && !platform::groupfiles::makeFolders(path))
        return refused(QStringLiteral("Unable to create the folder %1.").arg(path));
    Folder folder;
    const QByteArray rootName = encoded(path);
    folder.fd_ = retried([&] { return ::open(rootName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folder.fd_ < 0)
        return refused(QStringLiteral("Unable to open the folder %1: %2").arg(path, why(errno)));
    for (const QString &part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!platform::paths::isSafeComponent(part))
            return refused(QStringLiteral("\"%1\" cannot be a folder of %2.").arg(part, path));
        const QByteArray name = encoded(part);
        const auto openPart = [&] {
            return retried(
                [&] { return ::openat(folder.fd_, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
        };
        int next = openPart();
        if (next < 0 && errno == ENOENT && make) {
            if (::mkdirat(folder.fd_, name.constData(), 0777) == 0)
                platform::groupfiles::share(path + part);
            next = openPart();
        }
        if (next < 0) {
            const int failed = errno;
            const QString kind = kindAt(folder.fd_, part);
            return refused(!kind.isEmpty() ? QStringLiteral("%1 is %2, not a folder: nothing is stored through it.")
                                                 .arg(path + part, kind)
                                           : QStringLiteral("Unable to open the folder %1: %2").arg(path + part, why(failed)));
        }
        ::close(folder.fd_);
        folder.fd_ = next;
        path += part + QLatin1Char('/');
    }
    folder.path_ = path;
    return folder;
}

QString notARegularFile(const Folder &folder, const QString &name)
{
    return kindAt(folder.fd(), name);
}

QString notARegularFile(const QString &path)
{
    return kindAt(AT_FDCWD, path);
}

std::optional<QByteArray> readRegular(const Folder &folder, const QString &name, QString *error)
{
    return readAt(folder.fd(), name, folder.pathOf(name), error);
}

std::optional<QByteArray> readRegular(const QString &path, QString *error)
{
    return readAt(AT_FDCWD, path, path, error);
}

QString numberedName(const QString &name, int n)
{
    if (n <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return QStringLiteral("%1_%2").arg(name).arg(n);
    return QStringLiteral("%1_%2%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
}

Placed linkWithoutReplacing(const Folder &folder, const QString &from, const QString &to, QString *error)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    if (retried([&] { return ::linkat(folder.fd(), source.constData(), folder.fd(), target.constData(), 0); }) == 0)
        return Placed::Done;
    if (errno == EEXIST)
        return Placed::Taken;
    if (error)
        *error = QStringLiteral("Unable to name %1 %2: %3").arg(folder.pathOf(from), to, why(errno));
    return Placed::Failed;
}

Placed renameWithoutReplacing(const Folder &folder, const QString &from, const QString &to, QString *error)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    if (retried([&] { return ::renameat2(folder.fd(), source.constData(), folder.fd(), target.constData(), RENAME_NOREPLACE); }) == 0)
        return Placed::Done;
    if (errno == EEXIST)
        return Placed::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        if (error)
            *error = QStringLiteral("Unable to name %1 %2: %3").arg(folder.pathOf(from), to, why(errno));
        return Placed::Failed;
    }
    // A disk without such a rename: a second name, which cannot replace either, then the first goes.
    const Placed linked = linkWithoutReplacing(folder, from, to, error);
    if (linked == Placed::Done)
        ::unlinkat(folder.fd(), source.constData(), 0);
    return linked;
}

Stored store(const Folder &folder, const Request &request)
{
    Stored out;
    const auto candidate = [&](int n) {
        if (n == 1)
            return request.name;
        return request.candidate ? request.candidate(n) : numberedName(request.name, n);
    };
    if (!folder.isOpen() || !platform::paths::isSafeComponent(request.name)) {
        out.error = QStringLiteral("\"%1\" cannot be stored under that name.").arg(request.name);
        return out;
    }
    Unnamed file(folder);
    bool written = false;
    QString taken;   // the first name found held by something else, for the message of a refusal
    for (int n = 1; n <= MostNames; ++n) {
        const QString name = candidate(n);
        if (name.isEmpty())
            break;
        if (!platform::paths::isSafeComponent(name))
            continue;
        // A name that is taken is looked at; the same bytes are the file stored before.
        for (;;) {
            if (isThere(folder.fd(), name)) {
                QString ignored;
                const std::optional<QByteArray> there = readRegular(folder, name, &ignored);
                if (there && *there == request.content) {
                    out.name = name;
                    out.path = folder.pathOf(name);
                    out.alreadyThere = true;
                    return out;
                }
                if (taken.isEmpty()) {
                    const QString kind = notARegularFile(folder, name);
                    taken = kind.isEmpty() ? QStringLiteral("%1 holds another file.").arg(folder.pathOf(name))
                                           : QStringLiteral("%1 is %2.").arg(folder.pathOf(name), kind);
                }
                break;
            }
            if (!written) {
                if (!file.write(request.name, request.content, request.modified, &out.error))
                    return out;
                written = true;
            }
            const Placed placed = file.name(name, &out.error);
            if (placed == Placed::Failed)
                return out;
            if (placed == Placed::Taken)
                continue;   // made meanwhile: looked at as above
            platform::groupfiles::share(folder.pathOf(name));
            if (!syncFolder(folder)) {
                out.error = QStringLiteral("Unable to write the folder %1 to the disk.").arg(folder.path());
                return out;
            }
            out.name = name;
            out.path = folder.pathOf(name);
            out.passedOver = taken;
            return out;
        }
        if (!request.nextFreeName)
            break;
    }
    out.error = QStringLiteral("The file %1 was not stored: %2").arg(folder.pathOf(request.name), taken);
    return out;
}

Stored storeCopy(const QString &source, const QString &folder, const QString &name, bool nextFreeName)
{
    Stored out;
    const std::optional<QByteArray> content = readRegular(source, &out.error);
    if (!content)
        return out;
    const Folder into = Folder::open(folder, QString(), false, &out.error);
    if (!into.isOpen())
        return out;
    return store(into, {name, *content, nextFreeName, {}, QFileInfo(source).lastModified()});
}

}  // namespace platform::storedfiles
