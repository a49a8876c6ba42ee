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

QString parentOf(const QString &path)
{
    const QString bare = path.endsWith(QLatin1Char('/')) && path.size() > 1 ? path.chopped(1) : path;
    return QFileInfo(bare).absolutePath();
}

}  // namespace

QString userName()
{
    return ownerName(::geteuid());
}

bool share(const QString &path)
{
    const QByteArray name = QFile::encodeName(path.endsWith(QLatin1Char('/')) && path.size() > 1 ? path.chopped(1) : path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (ok) {
        // The group of the folder it lies in, as a set-group-ID folder would have given it.
        struct stat parent {};
        if (::stat(QFile::encodeName(parentOf(path)).constData(), &parent) == 0 && parent.st_gid != st.st_gid
            && inGroup(parent.st_gid) && ::fchown(fd, uid_t(-1), parent.st_gid) == 0)
            st.st_gid = parent.st_gid;
        const bool folder = S_ISDIR(st.st_mode);
        mode_t mode = platform::privateMode(folder ? 0777 : 0666);
        if (mode & S_IRGRP) {
            mode |= S_IWGRP;
            if (folder)
                mode |= S_IXGRP | S_ISGID;
        }
        ok = ::fchmod(fd, mode) == 0;
    }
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
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("This user (%1) cannot write %2.").arg(userName(), path);
    const QString rights = QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0'));
    QString text = QStringLiteral("This user (%1) cannot write %2 (owner %3, group %4, rights %5).")
                       .arg(userName(), path, ownerName(st.st_uid), groupName(st.st_gid), rights);
    struct stat folder {};
    const bool folderKnown = ::stat(QFile::encodeName(parentOf(path)).constData(), &folder) == 0;
    if (!inGroup(st.st_gid)) {
        const QString practiceGroup = folderKnown ? groupName(folder.st_gid) : QStringLiteral("the practice's group");
        text += QStringLiteral(" Its group is not one of this user's: its owner or an administrator gives it the group that "
                               "shares the practice folder, with write access for that group (chgrp %1 %2; chmod g+w %2), "
                               "and makes every user of the practice a member of that group.")
                    .arg(practiceGroup, path);
        if (folderKnown && !(folder.st_mode & S_ISGID))
            text += QStringLiteral(" Make the folder %1 set-group-ID (chmod g+s %1) so that what is made in it keeps its group.")
                        .arg(parentOf(path));
    } else {
        text += QStringLiteral(" Give the group that shares the practice folder write access to it (chmod g+w %1, by its "
                               "owner or an administrator).")
                    .arg(path);
    }
    return text;
}

}  // namespace platform::groupfiles
