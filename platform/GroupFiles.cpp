#include "platform/GroupFiles.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform::groupfiles {

namespace {

QString groupName(gid_t gid)
{
    if (const group *gr = ::getgrgid(gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString::number(gid);
}

QString ownerName(uid_t uid)
{
    if (const passwd *pw = ::getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(std::size_t(count), 0);
    const int read = ::getgroups(count, groups.data());
    for (int i = 0; i < read; ++i) {
        if (groups[std::size_t(i)] == gid)
            return true;
    }
    return false;
}

QString withoutSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) && path.size() > 1 ? path.chopped(1) : path;
}

QString parentOf(const QString &path)
{
    return QFileInfo(withoutSlash(path)).absolutePath();
}

bool statOf(const QString &path, struct stat *st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

// Opens `path` itself (never through a link, never waiting on a named pipe) when it is a folder of this
// user's or a regular file of this user's with no other name; -1 otherwise. A file with a second name
// (a hard link someone made to it) is a file elsewhere too: its group and rights are not the
// practice's to give.
int openOwnEntry(const QString &path, struct stat *st)
{
    const int fd = ::open(QFile::encodeName(withoutSlash(path)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) == 0 && st->st_uid == ::geteuid()
        && (S_ISDIR(st->st_mode) || (S_ISREG(st->st_mode) && st->st_nlink == 1)))
        return fd;
    ::close(fd);
    return -1;
}

// Gives the open entry the group `gid` where this user belongs to it. True when the entry has it.
bool takeGroup(int fd, struct stat *st, gid_t gid)
{
    if (st->st_gid != gid && inGroup(gid) && ::fchown(fd, uid_t(-1), gid) == 0)
        st->st_gid = gid;
    return st->st_gid == gid;
}

// Whether the folder `folder` is shared with its group: the group may make files in it.
bool sharedWithGroup(const struct stat &folder)
{
    return (folder.st_mode & (S_IWGRP | S_IXGRP)) == (S_IWGRP | S_IXGRP);
}

QString rightsOf(const struct stat &st)
{
    return QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0'));
}

// "<path> (owner …, group …, rights …)"
QString described(const QString &path, const struct stat &st)
{
    return QStringLiteral("%1 (owner %2, group %3, rights %4)").arg(path, ownerName(st.st_uid), groupName(st.st_gid), rightsOf(st));
}

// The group that shares the folder holding `path`, by name: the folder's own where this user belongs
// to it.
QString practiceGroupFor(const QString &path)
{
    struct stat folder {};
    if (statOf(parentOf(path), &folder) && inGroup(folder.st_gid))
        return groupName(folder.st_gid);
    return QStringLiteral("<the practice's group>");
}

QString setGroupIdAdvice(const QString &folder)
{
    struct stat st {};
    if (!statOf(folder, &st) || (st.st_mode & S_ISGID))
        return {};
    return QStringLiteral(" Make the folder %1 set-group-ID (chmod g+s %1) so that what is made in it keeps its group.").arg(folder);
}

}  // namespace

QString userName()
{
    return ownerName(::geteuid());
}

bool share(const QString &path)
{
    struct stat st {};
    const int fd = openOwnEntry(path, &st);
    if (fd < 0)
        return false;
    // The group of the folder it lies in, as a set-group-ID folder would have given it.
    struct stat parent {};
    const bool parentsGroup = statOf(parentOf(path), &parent) && takeGroup(fd, &st, parent.st_gid);
    // A folder its group may write in is shared by that group: what is made in it is the group's to
    // use whatever the creation mask (077 too).
    const bool sharedFolder = parentsGroup && sharedWithGroup(parent);
    const bool folder = S_ISDIR(st.st_mode);
    mode_t mode = platform::privateMode(folder ? 0777 : 0666);
    if (sharedFolder)
        mode |= S_IRGRP;
    if (mode & S_IRGRP) {
        mode |= S_IWGRP;
        if (folder)
            mode |= S_IXGRP | S_ISGID;
    }
    const bool ok = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return ok;
}

bool shareWhereShared(const QString &path)
{
    struct stat parent {};
    if (!statOf(parentOf(path), &parent) || !inGroup(parent.st_gid) || !sharedWithGroup(parent))
        return false;
    return share(path);
}

bool giveStoredRights(const QString &path, unsigned mode)
{
    struct stat st {};
    const int fd = openOwnEntry(path, &st);
    if (fd < 0)
        return false;
    struct stat parent {};
    const bool shared = statOf(parentOf(path), &parent) && takeGroup(fd, &st, parent.st_gid) && sharedWithGroup(parent);
    mode_t bits = shared ? mode_t(mode & 0770) : mode_t(platform::privateMode(mode));
    if (S_ISDIR(st.st_mode))
        bits |= S_IRWXU;
    const bool ok = ::fchmod(fd, bits) == 0;
    ::close(fd);
    return ok;
}

bool keepRights(const QString &path, unsigned group, unsigned mode)
{
    struct stat st {};
    const int fd = openOwnEntry(path, &st);
    if (fd < 0)
        return false;
    takeGroup(fd, &st, gid_t(group));
    const bool ok = ::fchmod(fd, mode_t(mode & 07777)) == 0;
    ::close(fd);
    return ok;
}

bool shareGroupOf(const QString &path, const QString &model)
{
    struct stat st {};
    const int fd = openOwnEntry(path, &st);
    if (fd < 0)
        return false;
    struct stat of {};
    const bool ok = S_ISREG(st.st_mode) && statOf(model, &of) && takeGroup(fd, &st, of.st_gid);
    ::close(fd);
    return ok;
}

bool makeFolders(const QString &folder)
{
    QString bare = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    while (!bare.isEmpty() && !QFileInfo::exists(bare)) {
        missing.prepend(bare);
        const QString up = QFileInfo(bare).absolutePath();
        if (up == bare)
            break;
        bare = up;
    }
    for (const QString &f : missing) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0 && errno != EEXIST)
            return false;
        share(f);
    }
    return QFileInfo(folder).isDir();
}

QString cannotWrite(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        const QString folder = cannotMakeFilesIn(parentOf(path));
        return QStringLiteral("This user (%1) cannot write %2.").arg(userName(), path) + (folder.isEmpty() ? QString() : QLatin1Char(' ') + folder);
    }
    QString text = QStringLiteral("This user (%1) cannot write %2.").arg(userName(), described(path, st));
    if (st.st_uid == ::geteuid()) {
        // The owner's own rights are the ones that count for the owner.
        text += QStringLiteral(" Give its owner read and write access to it (chmod u+rw %1).").arg(path);
    } else if (!inGroup(st.st_gid)) {
        text += QStringLiteral(" Its group is not one of this user's: its owner or an administrator gives it the group that "
                               "shares the practice folder, with read and write access for that group (chgrp %1 %2; "
                               "chmod g+rw %2), and makes every user of the practice a member of that group.")
                    .arg(practiceGroupFor(path), path)
            + setGroupIdAdvice(parentOf(path));
    } else {
        text += QStringLiteral(" Give the group that shares the practice folder read and write access to it (chmod g+rw %1, "
                               "by its owner or an administrator).")
                    .arg(path);
    }
    return text;
}

QString cannotMakeFilesIn(const QString &folder)
{
    const QString bare = withoutSlash(folder);
    const QByteArray name = QFile::encodeName(bare);
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    struct stat st {};
    if (!statOf(bare, &st))
        return QStringLiteral("This user (%1) cannot reach the folder %2.").arg(userName(), bare);
    QString text = QStringLiteral("This user (%1) cannot make files in the folder %2, where Tessaline keeps the practice's "
                                  "files and SQLite the journal of a database while it writes it.")
                       .arg(userName(), described(bare, st));
    if (!inGroup(st.st_gid))
        text += QStringLiteral(" Its group is not one of this user's: its owner or an administrator gives it the group that "
                               "shares the practice folder, with read, write and search access for that group, makes it "
                               "set-group-ID (chgrp %1 %2; chmod g+rwxs %2), and makes every user of the practice a member "
                               "of that group.")
                    .arg(practiceGroupFor(bare), bare);
    else
        text += QStringLiteral(" Its owner or an administrator gives its group read, write and search access and makes it "
                               "set-group-ID (chmod g+rwxs %1).")
                    .arg(bare);
    return text;
}

}  // namespace platform::groupfiles
