#include "platform/FolderSwap.h"

#include "platform/DurableFiles.h"
#include "platform/FolderTurn.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::folderswap {

namespace {

// What follows the folder's name in the names of its copies.
const QString Staging = QStringLiteral(".restore-");
const QString Whole = QStringLiteral(".restored-");
const QString Old = QStringLiteral(".old-");

QString withoutTrailingSlash(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renamed(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes `path` as what it is: a folder with everything in it, but a link only as the link (never
// what it points at), so that nothing outside is removed through a link put in the folder's place.
bool removeAsItIs(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

bool holdsFiles(const QString &folder)
{
    return QDirIterator(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories).hasNext();
}

// The copies of `base` beside it whose names go on with `infix`, in name order (the old folders'
// milliseconds have one length for centuries, so the last is the newest).
QStringList copies(const QString &base, const QString &infix)
{
    const QFileInfo info(base);
    const QString prefix = info.fileName() + infix;
    QStringList found;
    const QStringList names = QDir(info.absolutePath())
                                  .entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                             QDir::Name);
    // Only names this code gives: six random letters and digits after a copy's infix, milliseconds
    // after an old folder's. A folder of another name (another submitter's) is never taken for one.
    static const QRegularExpression Random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    static const QRegularExpression Milliseconds(QStringLiteral("^[0-9]+$"));
    const QRegularExpression &suffix = infix == Old ? Milliseconds : Random;
    for (const QString &name : names) {
        if (name.startsWith(prefix) && suffix.match(QStringView(name).mid(prefix.size())).hasMatch())
            found << info.absolutePath() + QLatin1Char('/') + name;
    }
    return found;
}

QString finished(const QString &folder)
{
    return QStringLiteral("A restore of %1 was cut short after every file of it was written. It was finished: the "
                          "folder holds the restored files.")
        .arg(folder);
}

QString undone(const QString &folder)
{
    return QStringLiteral("A restore of %1 was cut short before it was finished. It was undone: the folder holds "
                          "what it held before the restore.")
        .arg(folder);
}

}  // namespace

QString stagingTemplate(const QString &folder)
{
    return withoutTrailingSlash(folder) + Staging + QStringLiteral("XXXXXX");
}

bool replace(const QString &staged, const QString &folder, QString *error)
{
    const QString base = withoutTrailingSlash(folder);
    const QString parent = QFileInfo(base).absolutePath();
    const QString copy = withoutTrailingSlash(staged);
    const QString stagingPrefix = base + Staging;
    if (!copy.startsWith(stagingPrefix)) {
        *error = QStringLiteral("%1 is not a copy of the folder").arg(staged);
        return false;
    }
    // Every file and folder of the copy on the disk, then the mark that says so: a copy with this name
    // is whole.
    const QString whole = base + Whole + copy.mid(stagingPrefix.size());
    if (!files::syncFileSystem(copy) || !renamed(copy, whole) || !files::syncFolder(parent)) {
        *error = systemError();
        return false;
    }
    QString old;
    if (QFileInfo::exists(base)) {
        old = base + Old + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (!renamed(base, old)) {
            *error = systemError();
            QDir(whole).removeRecursively();
            return false;
        }
    }
    if (!renamed(whole, base)) {
        *error = systemError();
        if (!old.isEmpty())
            renamed(old, base);
        QDir(whole).removeRecursively();
        return false;
    }
    files::syncFolder(parent);
    if (!old.isEmpty())
        removeAsItIs(old);
    return true;
}

QString recover(const QString &folder)
{
    const QString base = withoutTrailingSlash(folder);
    const QStringList partial = copies(base, Staging);
    const QStringList whole = copies(base, Whole);
    const QStringList old = copies(base, Old);
    if (partial.isEmpty() && whole.isEmpty() && old.isEmpty())
        return {};

    // The folder is missing only between the two renames of a swap; a program that did not know about
    // copies may have made it again, empty, since. A copy marked whole holds what was restored, the
    // old folder what was there before: the newest of them that holds anything is put back.
    QString told;
    if (!QFileInfo::exists(base) || !holdsFiles(base)) {
        QString putBack;
        for (const QStringList &candidates : {whole, old}) {
            for (auto copy = candidates.crbegin(); putBack.isEmpty() && copy != candidates.crend(); ++copy) {
                if (!QFileInfo::exists(base) || holdsFiles(*copy))
                    putBack = *copy;
            }
        }
        if (!putBack.isEmpty()) {
            if ((QFileInfo::exists(base) && !removeAsItIs(base)) || !renamed(putBack, base))
                return QStringLiteral("A restore of %1 was cut short, and the folder cannot be put back: %2. Its "
                                      "files are in %3.")
                    .arg(base, systemError(), putBack);
            files::syncFolder(QFileInfo(base).absolutePath());
            told = whole.contains(putBack) ? finished(base) : undone(base);
        }
    }

    // What is left beside the folder is no longer needed: partial copies, and the copies and old
    // folders that the folder in place supersedes. A copy that holds files is never removed while the
    // folder holds none.
    for (const QString &copy : partial)
        QDir(copy).removeRecursively();
    const bool inPlace = QFileInfo::exists(base) && holdsFiles(base);
    for (const QString &copy : whole + old) {
        if (QFileInfo::exists(copy) && (inPlace || !holdsFiles(copy)))
            QDir(copy).removeRecursively();
    }
    if (told.isEmpty())
        told = partial.isEmpty() && whole.isEmpty() ? finished(base) : undone(base);
    return told;
}

QString recoverInTurn(const QString &folder)
{
    // Most starts find nothing beside the folder: then nothing is to be done, and what a restore or
    // backup begun after this look leaves there is its own.
    const QString base = withoutTrailingSlash(folder);
    if (copies(base, Staging).isEmpty() && copies(base, Whole).isEmpty() && copies(base, Old).isEmpty())
        return {};
    FolderTurn turn(folder);
    switch (turn.take()) {
    case FolderTurn::Outcome::Held:
        return recover(folder);
    case FolderTurn::Outcome::Busy:
        return {};
    case FolderTurn::Outcome::Unusable:
        break;
    }
    return turn.message() + QStringLiteral(" What a restore cut short may have left beside the folder was not looked at.");
}

}  // namespace platform::folderswap
