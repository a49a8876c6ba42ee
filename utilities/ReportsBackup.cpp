#include "utilities/ReportsBackup.h"

#include "platform/DurableFiles.h"
#include "platform/FolderSwap.h"
#include "platform/FolderTurn.h"
#include "platform/GroupFiles.h"
#include "platform/Paths.h"
#include "utilities/RestoreRoom.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

const QString KeyRingFolder = QStringLiteral("CorvessaEMC");
// The private folder beside the target that an archive is made in: this and six characters.
const QString BackupStaging = QStringLiteral(".backup-");

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString archiveError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString withoutTrailingSlash(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A file or folder to store: where it is, the name it gets in the archive and its mode.
struct Item {
    QString path;
    QString stored;
    bool folder = false;
    mode_t mode = 0;
};

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// `folder` itself as `entry` (a name ending in "/"), then every file below it (subfolders too, hidden
// files included) and every subfolder, each as `entry` followed by its path relative to the folder,
// in a stable order. A backup holds only what lies inside the folder: a symbolic link below it, to a
// file or a folder, is never followed out of it but skipped with a note in `notes`.
void collect(const QString &folder, const QString &entry, const QString &skipFile, std::vector<Item> *items,
             QStringList *notes)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Relative paths are named from the folder's absolute path, however the folder was given.
    const QString base = withoutTrailingSlash(folder);
    items->push_back({base, entry, true, modeOf(base)});
    QStringList paths;
    QDirIterator it(base, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    const QDir baseDir(base);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString stored = entry + baseDir.relativeFilePath(path);
        if (info.isSymLink()) {
            notes->append(QStringLiteral("%1 was not backed up: it is a link, and a backup holds only what lies "
                                         "inside the folders it saves.").arg(path));
        } else if (info.isDir()) {
            items->push_back({path, stored + QLatin1Char('/'), true, modeOf(path)});
        } else if (info.isFile() && info.absoluteFilePath() != skipFile) {
            items->push_back({path, stored, false, modeOf(path)});
        }
    }
}

// Adds `item` to the archive with its mode; false (with libzip's error in the archive) when it cannot.
bool add(zip_t *archive, const Item &item)
{
    const QByteArray stored = item.stored.toUtf8();
    zip_int64_t added = -1;
    if (item.folder) {
        added = zip_dir_add(archive, stored.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(item.path).constData(), 0, -1);
        if (source) {
            added = zip_file_add(archive, stored.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (added < 0)
                zip_source_free(source);
        }
    }
    return added >= 0
        && zip_file_set_external_attributes(archive, zip_uint64_t(added), 0, ZIP_OPSYS_UNIX, zip_uint32_t(item.mode & 0177777) << 16) == 0;
}

// An archive item to restore: its index, its path below the reports folder (empty for the folder
// itself), the permission bits it was stored with (-1: none stored) and its sizes as the archive
// declares them.
struct Entry {
    zip_uint64_t index = 0;
    QString relative;
    bool folder = false;
    int mode = -1;
    zip_uint64_t size = 0;
    zip_uint64_t compressed = 0;
};

// The sizes the archive declares for `entry`; false (with libzip's error) when it declares none.
bool readSizes(zip_t *archive, Entry *entry, QString *error)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, entry->index, 0, &stat) != 0) {
        *error = archiveError(archive);
        return false;
    }
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
        *error = QStringLiteral("the archive does not give its size");
        return false;
    }
    entry->size = stat.size;
    entry->compressed = stat.comp_size;
    return true;
}

// The nearest folder of `path` (itself or a parent) that exists: the disk a new folder there goes on.
QString existingFolder(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}

// The permission bits stored with an archive item by a Unix archiver; -1 when it stored none.
int storedMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return -1;
    const int mode = int(attributes >> 16);
    return mode == 0 ? -1 : mode & 07777;
}

// Gives a restored file or folder its stored permission bits (without set-ID and sticky bits) as a
// file of the practice: the group of the folder it is restored into, and none for other users (the
// reports are practice data, and a restore through the library runs under its caller's mask). A folder
// stays open to its owner, so that the program can still work in it.
void restoreMode(const QString &path, int mode)
{
    if (mode >= 0)
        platform::groupfiles::giveStoredRights(path, unsigned(mode));
}

// The relative path of an item below the reports folder may only name folders and a file inside it:
// each of its parts a single safe component.
bool isSafeRelative(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (!platform::paths::isSafeComponent(part))
            return false;
    }
    return true;
}

// Writes the item `entry` to `target`, no more than the size the archive declares for it. Every
// write and the close, which writes what is left, are checked: a full disk may refuse only the last.
bool extract(zip_t *archive, const Entry &entry, const QString &target, QString *error)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, entry.index, 0, &stat) != 0) {
        *error = archiveError(archive);
        return false;
    }
    zip_file_t *source = zip_fopen_index(archive, entry.index, 0);
    if (!source) {
        *error = archiveError(archive);
        return false;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        zip_fclose(source);
        *error = file.errorString();
        return false;
    }
    char buffer[64 * 1024];
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(source, buffer, sizeof buffer);
        if (read < 0) {
            *error = QString::fromLocal8Bit(zip_file_strerror(source));
            zip_fclose(source);
            return false;
        }
        if (read == 0)
            break;
        if (zip_uint64_t(read) > entry.size - total) {
            *error = QStringLiteral("it grows past the size the archive declares for it");
            zip_fclose(source);
            return false;
        }
        if (file.write(buffer, read) != read) {
            *error = file.errorString();
            zip_fclose(source);
            return false;
        }
        total += zip_uint64_t(read);
    }
    if (zip_fclose(source) != 0 || total != entry.size) {
        *error = QStringLiteral("the item is damaged");
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (stat.valid & ZIP_STAT_MTIME)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime), QFileDevice::FileModificationTime);
    return true;
}

// Why the work cannot be done on `reports` (without trailing "/"), or empty: a reports folder that is
// a link is refused, for a restore would delete and a backup save, through it, files outside the
// practice's reports.
QString linkRefusal(const QString &reports, const QString &nothingDone)
{
    const QFileInfo info(reports);
    if (!info.isSymLink())
        return {};
    return QStringLiteral("The reports folder %1 is a link to %2. Tessaline neither restores nor backs up reports "
                          "through a link: a link put in the folder's place could make it delete or save files "
                          "that are no reports of the practice. Move the folder the link points at to %1 in the "
                          "link's place (or remove the link), then try again. %3")
        .arg(reports, info.symLinkTarget(), nothingDone);
}

// The item of the restored copy that is missing or not as the archive declares it (a file of another
// size, a folder that is none), or empty when the copy holds every item of the archive.
QString missingItem(const QString &copy, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(copy + QLatin1Char('/') + entry.relative);
        const bool whole = ::lstat(path.constData(), &st) == 0
            && (entry.folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode) && quint64(st.st_size) == entry.size);
        if (!whole)
            return entry.relative;
    }
    return {};
}

// Removes what killed backups left in `folder`: the private folders an archive named `archiveName` was
// being made in (".backup-" and six characters), each holding nothing but that archive, whole or in
// part, and libzip's temporary files of it. An archive in place is never in them.
void removeBackupLeftovers(const QString &folder, const QString &archiveName)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!name.startsWith(BackupStaging) || name.size() != BackupStaging.size() + 6)
            continue;
        const QDir staging(dir.filePath(name));
        const QFileInfoList inside = staging.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const bool onlyTheArchive = std::all_of(inside.cbegin(), inside.cend(), [&](const QFileInfo &item) {
            return item.isFile() && !item.isSymLink()
                && (item.fileName() == archiveName || item.fileName().startsWith(archiveName + QLatin1Char('.')));
        });
        if (onlyTheArchive)
            QDir(staging).removeRecursively();
    }
}

}  // namespace

QString ReportsBackup::archiveName(const QString &clearinghouseCode, const QString &submitterId)
{
    return clearinghouseCode + QLatin1Char('_') + submitterId + QStringLiteral(".zip");
}

bool ReportsBackup::isArchiveFor(const QString &path, const QString &clearinghouseCode, const QString &submitterId)
{
    return QFileInfo(path).fileName().compare(archiveName(clearinghouseCode, submitterId), Qt::CaseInsensitive) == 0;
}

QString ReportsBackup::earlierStoredName(const QString &path)
{
    QString stored = withoutTrailingSlash(path);
    while (stored.startsWith(QLatin1Char('/')))
        stored.remove(0, 1);
    return stored;
}

ReportsBackup::ReportsBackup(Progress progress) : progress_(std::move(progress)) {}

void ReportsBackup::reportItem(const QString &item) const
{
    if (progress_.item)
        progress_.item(item);
}

void ReportsBackup::reportDone(double done) const
{
    if (progress_.archive)
        progress_.archive(done);
}

ReportsBackup::Result ReportsBackup::backup(const QString &archivePath, const QString &reportsFolder,
                                            const QString &rootDataPath) const
{
    Result result;
    const QString reports = withoutTrailingSlash(reportsFolder);
    result.error = linkRefusal(reports, QStringLiteral("No backup was made."));
    if (!result.error.isEmpty())
        return result;
    // In the folder's turn: no other workstation's restore swaps it while it is read, and no other
    // start removes what this one's recovery is putting back.
    if (!QFileInfo(QFileInfo(reports).absolutePath()).isDir()) {
        result.error = QStringLiteral("There are no files to back up in %1.").arg(reportsFolder);
        return result;
    }
    platform::FolderTurn turn(reports);
    if (turn.take() != platform::FolderTurn::Outcome::Held) {
        result.error = turn.message() + QStringLiteral(" No backup was made.");
        return result;
    }
    // A restore or backup that a kill cut short is finished or undone first, so that the folder saved is whole.
    const QString recovered = platform::folderswap::recover(reportsFolder);
    if (!recovered.isEmpty())
        result.notes << recovered;
    const QString target = QFileInfo(archivePath).absoluteFilePath();
    removeBackupLeftovers(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
    std::vector<Item> items;
    collect(reportsFolder, QLatin1String(ReportsEntry), target, &items, &result.notes);
    if (!rootDataPath.isEmpty()) {
        const QString keyRing = platform::paths::findEntryIgnoringCase(rootDataPath, KeyRingFolder);
        if (!keyRing.isEmpty())
            collect(platform::paths::withTrailingSlash(rootDataPath) + keyRing, QLatin1String(KeyRingEntry), target,
                    &items, &result.notes);
    }
    const auto files = std::count_if(items.begin(), items.end(), [](const Item &i) { return !i.folder; });
    if (files == 0) {
        // An archive without files is never written, so an old archive is not lost to an empty one.
        result.error = QStringLiteral("There are no files to back up in %1.").arg(reportsFolder);
        return result;
    }

    // The archive holds the secret keys: it is made in a folder beside the target that only the user
    // can open (libzip's own temporary file included), made readable by its owner alone there and only
    // then renamed over the target. A failed backup leaves an old archive of that name as it was.
    QTemporaryDir staging(QFileInfo(target).absolutePath() + QLatin1Char('/') + BackupStaging + QStringLiteral("XXXXXX"));
    if (!staging.isValid()) {
        result.error = QStringLiteral("The archive %1 cannot be created: %2").arg(target, staging.errorString());
        return result;
    }
    const QString building = staging.filePath(QFileInfo(target).fileName());
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(building).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        result.error = QStringLiteral("The archive %1 cannot be created: %2").arg(target, openError(code));
        return result;
    }
    for (const Item &item : items) {
        reportItem(QFileInfo(item.path).fileName());
        if (!add(archive.get(), item)) {
            result.error = QStringLiteral("%1 cannot be added to the archive: %2").arg(item.path, archiveError(archive.get()));
            return result;
        }
    }
    zip_register_progress_callback_with_state(
        archive.get(), 0.01,
        [](zip_t *, double done, void *self) { static_cast<const ReportsBackup *>(self)->reportDone(done); }, nullptr,
        const_cast<ReportsBackup *>(this));
    if (zip_close(archive.get()) != 0) {
        result.error = QStringLiteral("The archive %1 cannot be written: %2").arg(target, archiveError(archive.get()));
        return result;
    }
    archive.release();
    // The archive is on the disk before it replaces an older one, so that a power cut cannot leave the
    // name with neither.
    if (::chmod(QFile::encodeName(building).constData(), S_IRUSR | S_IWUSR) != 0
        || !platform::files::syncFile(building)
        || std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0
        || !platform::files::syncFolder(QFileInfo(target).absolutePath())) {
        result.error = QStringLiteral("The archive %1 cannot be written: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    archive.release();
    result.ok = true;
    result.items = int(files);
    return result;
}

ReportsBackup::Result ReportsBackup::restore(const QString &archivePath, const QString &reportsFolder) const
{
    Result result;
    const QString reports = withoutTrailingSlash(reportsFolder);
    result.error = linkRefusal(reports, QStringLiteral("Nothing was restored."));
    if (!result.error.isEmpty())
        return result;
    const QString parent = QFileInfo(reports).absolutePath();
    if (!platform::groupfiles::makeFolders(parent)) {
        result.error = QStringLiteral("The folder %1 cannot be created.").arg(parent);
        return result;
    }
    // The copy is written, checked and swapped in the folder's turn: no other workstation's start
    // takes it for what a killed restore left and removes it.
    platform::FolderTurn turn(reports);
    if (turn.take() != platform::FolderTurn::Outcome::Held) {
        result.error = turn.message() + QStringLiteral(" Nothing was restored.");
        return result;
    }
    // A restore that a kill cut short is finished or undone first: the folder to replace is whole.
    const QString recovered = platform::folderswap::recover(reportsFolder);
    if (!recovered.isEmpty())
        result.notes << recovered;
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        result.error = QStringLiteral("The archive %1 cannot be read: %2").arg(archivePath, openError(code));
        return result;
    }

    // The items of the reports folder; those of the key-ring folder stay in the archive. An archive
    // made by an earlier build stored them by their absolute paths.
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name) {
            result.error = QStringLiteral("The archive %1 cannot be read: %2").arg(archivePath, archiveError(archive.get()));
            return result;
        }
        names << QString::fromUtf8(name);
    }
    const QString earlierPrefix = earlierStoredName(reports) + QLatin1Char('/');
    const bool earlierForm = std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
        return name.startsWith(earlierPrefix, Qt::CaseInsensitive) && name.size() > earlierPrefix.size();
    });
    const QString prefix = earlierForm ? earlierPrefix : QString::fromLatin1(ReportsEntry);

    std::vector<Entry> entries;
    int folderMode = -1;
    for (int i = 0; i < names.size(); ++i) {
        const QString &stored = names[i];
        if (!stored.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        if (stored.size() == prefix.size()) {
            folderMode = storedMode(archive.get(), zip_uint64_t(i));
            continue;
        }
        Entry entry{zip_uint64_t(i), stored.mid(prefix.size()), stored.endsWith(QLatin1Char('/')), storedMode(archive.get(), zip_uint64_t(i))};
        if (entry.folder)
            entry.relative.chop(1);
        if (!isSafeRelative(entry.relative)) {
            result.error = QStringLiteral("The archive holds an item with an unsafe name: %1. Nothing was restored.").arg(stored);
            return result;
        }
        QString error;
        if (!entry.folder && !readSizes(archive.get(), &entry, &error)) {
            result.error = QStringLiteral("%1 cannot be restored: %2. Nothing was restored.").arg(entry.relative, error);
            return result;
        }
        entries.push_back(entry);
    }
    // A backup always holds files; an archive of folders alone would leave the reports folder empty.
    if (std::none_of(entries.cbegin(), entries.cend(), [](const Entry &entry) { return !entry.folder; })) {
        result.error = QStringLiteral("The archive %1 holds no reports of the folder %2. Nothing was restored.")
                           .arg(archivePath, reports);
        return result;
    }

    // The items must fit on the disk beside the reports folder, which stays until they are all
    // written: each file, and each folder named or implied by the items.
    std::vector<restoreroom::Item> sizes;
    QSet<QString> folders;
    for (const Entry &entry : entries) {
        if (!entry.folder)
            sizes.push_back({entry.relative, entry.size, entry.compressed});
        for (QString folder = entry.folder ? entry.relative : QFileInfo(entry.relative).path();
             !folder.isEmpty() && folder != QLatin1String("."); folder = QFileInfo(folder).path())
            folders.insert(folder);
    }
    const QString refusal = restoreroom::refusal(sizes, quint64(folders.size()), reports,
                                                 restoreroom::diskOf(existingFolder(reports)));
    if (!refusal.isEmpty()) {
        result.error = refusal;
        return result;
    }

    QTemporaryDir staging(platform::folderswap::stagingTemplate(reports));
    if (!staging.isValid()) {
        result.error = QStringLiteral("The folder %1 cannot be written: %2").arg(parent, staging.errorString());
        return result;
    }
    // Without a stored mode the folder keeps the one it has (or, when new, that of its parent), as
    // restoreMode allows.
    restoreMode(staging.path(), int(modeOf(QFileInfo::exists(reports) ? reports : parent) & 0777));

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        const QString target = staging.path() + QLatin1Char('/') + entry.relative;
        reportItem(QFileInfo(target).fileName());
        QString error;
        const bool ok = entry.folder ? platform::groupfiles::makeFolders(target)
                                     : platform::groupfiles::makeFolders(QFileInfo(target).absolutePath()) &&
                                           extract(archive.get(), entry, target, &error);
        if (!ok) {
            result.error = QStringLiteral("%1 cannot be restored: %2. Nothing was restored.")
                               .arg(entry.relative, error.isEmpty() ? QStringLiteral("the folder cannot be created") : error);
            return result;
        }
        if (!entry.folder) {
            restoreMode(target, entry.mode);
            ++result.items;
        }
        reportDone(double(i + 1) / double(entries.size()));
    }
    // Folders get their modes once everything is written into them, the deepest first.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (entry->folder)
            restoreMode(staging.path() + QLatin1Char('/') + entry->relative, entry->mode);
    }
    restoreMode(staging.path(), folderMode);

    // Only a copy that holds every item of the archive, each whole, takes the folder's place.
    if (const QString missing = missingItem(staging.path(), entries); !missing.isEmpty()) {
        result.error = QStringLiteral("The restored copy of %1 lacks %2 of the archive, or holds it other than the "
                                      "archive does. Nothing was restored.")
                           .arg(reports, missing);
        return result;
    }

    // The restored folder goes on the disk and takes the place of the reports folder in one step
    // that a kill cannot leave half done (recover() finishes or undoes it).
    QString error;
    if (!platform::folderswap::replace(staging.path(), reports, &error)) {
        result.error = QStringLiteral("The reports folder %1 cannot be replaced: %2. Nothing was restored.").arg(reports, error);
        return result;
    }
    staging.setAutoRemove(false);
    result.ok = true;
    return result;
}
