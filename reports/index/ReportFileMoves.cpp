/*
 * Gives the reports index its file moves and the hidden names used while a report is being filed.
 * Both moves try a rename first and fall back to copying and deleting when the target is on
 * another disk; they differ in what happens when the target exists. copyReplacing and
 * normaliseX12File write through writeFileAtomically and then put the earlier modification date
 * back, since an index row takes its date from the file.
 */
#include "reports/index/ReportFileMoves.h"

#include "platform/FileRoutines.h"
#include "platform/GroupFiles.h"
#include "platform/Paths.h"
#include "platform/StoredFiles.h"
#include "x12/X12Normalize.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reportsindex {

QString reportPath(const QString &folder, const QString &name)
{
    if (!platform::paths::isSafeComponent(name))
        return {};
    return platform::paths::withTrailingSlash(folder) + name;
}

QString filingName(const QString &name)
{
    // A.835 becomes .A.835.filing.tmp, and nameOfFilingName undoes it.
    return QLatin1Char('.') + name + QLatin1String(FilingSuffix);
}

QString nameOfFilingName(const QString &fileName)
{
    const QString suffix = QLatin1String(FilingSuffix);
    // The suffix has 11 characters, so a filing name has at least 13. The bare .filing.tmp passes
    // the first two tests and is turned away by its length. From .A.835.filing.tmp (17 characters)
    // the 5 after the first dot remain.
    if (!fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(suffix) || fileName.size() <= suffix.size() + 1)
        return {};
    const QString name = fileName.mid(1, fileName.size() - 1 - suffix.size());
    return platform::paths::isSafeComponent(name) ? name : QString();
}

QStringList filingNamesIn(const QString &folder)
{
    QStringList names;
    std::error_code failed;
    // With the error code a file system error is not thrown: a folder that cannot be opened gives
    // an empty list, and a failure midway ends the list at the names found so far.
    for (std::filesystem::directory_iterator entry(QFile::encodeName(folder).toStdString(), failed), end;
         !failed && entry != end; entry.increment(failed)) {
        const std::string name = entry->path().filename().string();
        if (name.size() > 1 && name.front() == '.' && name.ends_with(FilingSuffix))
            names << QFile::decodeName(QByteArray::fromStdString(name));
    }
    return names;
}

QString notARegularFile(const QString &path)
{
    return platform::storedfiles::notARegularFile(path);
}

bool readRegularFile(const QString &path, QByteArray *content, QString *error)
{
    std::optional<QByteArray> read = platform::storedfiles::readRegular(path, error);
    if (read)
        *content = std::move(*read);
    return read.has_value();
}

bool setModified(const QString &path, const QDateTime &when, QString *error)
{
    QFile file(path);
    // ExistingOnly keeps a missing file from being created empty just to be dated.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)
        || !file.setFileTime(when, QFileDevice::FileModificationTime)) {
        if (error)
            *error = QStringLiteral("Unable to set the date of %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool copyReplacing(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(from, source.errorString());
        return false;
    }
    const QByteArray bytes = source.readAll();
    const QDateTime modified = QFileInfo(from).lastModified();
    QString why;
    if (!platform::paths::writeFileAtomically(to, bytes, &why)) {
        if (error)
            *error = QStringLiteral("Unable to copy %1 to %2: %3").arg(from, to, why);
        return false;
    }
    platform::groupfiles::share(to);
    return setModified(to, modified, error);
}

bool moveUnlessTaken(const QString &from, const QString &to, bool *taken, QString *error)
{
    *taken = false;
    // The kernel tests the name and renames in one step, so of two imports filing the same name
    // one gets it and the other sees EEXIST; a separate look beforehand could let both through.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return true;
    if (errno == EEXIST) {
        *taken = true;
        return false;
    }
    // These three mean that this rename cannot be done here (EXDEV across disks, EINVAL or ENOSYS
    // where the flag or the call is not supported), so the copy below is tried; other errors are
    // final.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) {
        if (error)
            *error = QStringLiteral("Unable to move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Another disk: a copy stored the one safe way (never over what has the name), then the original goes.
    const QFileInfo target(to);
    QString why;
    const platform::storedfiles::Folder folder = platform::storedfiles::Folder::open(target.absolutePath(), QString(), false, &why);
    const std::optional<QByteArray> content = folder.isOpen() ? platform::storedfiles::readRegular(from, &why) : std::nullopt;
    if (content) {
        const platform::storedfiles::Stored stored =
            platform::storedfiles::store(folder, {target.fileName(), *content, false, {}, QFileInfo(from).lastModified()});
        // A name held by anything, even a dangling link that exists() does not see, counts as
        // taken and leaves `error` unset, so that registerFile looks for another name instead of
        // giving up.
        if (!stored.ok() || stored.alreadyThere) {
            *taken = stored.alreadyThere || !platform::storedfiles::notARegularFile(to).isEmpty() || QFileInfo::exists(to);
            if (*taken)
                return false;
            why = stored.error;
        } else if (QFile::remove(from)) {
            return true;
        } else {
            why = QStringLiteral("Unable to remove %1 after copying it to %2.").arg(from, to);
        }
    }
    if (error)
        *error = why;
    return false;
}

bool moveReplacing(const QString &from, const QString &to, QString *error)
{
    std::error_code failed;
    std::filesystem::rename(from.toStdString(), to.toStdString(), failed);
    if (!failed)
        return true;
    if (failed != std::errc::cross_device_link) {
        if (error)
            *error = QStringLiteral("Unable to move %1 to %2: %3")
                         .arg(from, to, QString::fromStdString(failed.message()));
        return false;
    }
    // `from` is deleted only once the copy is complete and dated, so a failed copy leaves the
    // original where it was.
    if (!copyReplacing(from, to, error))
        return false;
    if (!QFile::remove(from)) {
        if (error)
            *error = QStringLiteral("Unable to remove %1 after copying it to %2.").arg(from, to);
        return false;
    }
    return true;
}

bool normaliseX12File(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();
    const std::optional<QByteArray> normalised = x12::NormalizeInterchange(text);
    // Text that does not read as X12 and text already in the stored form both count as success,
    // and the file is not written at all.
    if (!normalised || *normalised == text)
        return true;
    const QDateTime modified = QFileInfo(path).lastModified();
    QString why;
    if (!platform::paths::writeFileAtomically(path, *normalised, &why)) {
        if (error)
            *error = QStringLiteral("Unable to rewrite %1: %2").arg(path, why);
        return false;
    }
    return setModified(path, modified, error);
}

}  // namespace reportsindex
