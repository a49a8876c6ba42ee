#include "reports/index/ReportsIndex.h"

#include "platform/CrashPoints.h"
#include "platform/DurableFiles.h"
#include "platform/FileRoutines.h"
#include "platform/GroupFiles.h"
#include "platform/Paths.h"
#include "platform/StoredFiles.h"
#include "platform/db/Query.h"
#include "platform/transfer/PartialFile.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportFileMoves.h"
#include "x12/SegmentReader.h"
#include "x12/X12Normalize.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <exception>

#include <sys/stat.h>

using namespace reportsindex;

namespace {

// A step of AddFile that failed; ends the registration of that file.
struct StepFailed {
    QString message;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StepFailed{QStringLiteral("Unable to read %1: %2").arg(path, file.errorString())};
    return file.readAll();
}

// Whether `target` holds something other than the report filed under `staged`: a report another
// import finished under that name (a file of the same bytes is the same report fetched again).
bool filedMeanwhile(const QString &staged, const QString &target)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
        return false;
    QByteArray there;
    QByteArray ours;
    QString ignored;
    return !S_ISREG(st.st_mode) || !readRegularFile(target, &there, &ignored) || !readRegularFile(staged, &ours, &ignored)
        || there != ours;
}

void check(bool done, const QString &error)
{
    if (!done)
        throw StepFailed{error};
}

// TMHP claim responses stay as received.
bool keptAsReceived(const QString &clearinghouseCode, const QString &kind)
{
    return clearinghouseCode == QLatin1String("TMHP") && kind == QLatin1String("27S");
}

// The kind of a file that AddFile has already classified, named and rewritten: what its name says,
// unless its X12 content says otherwise.
QString kindOfFiledFile(const QString &clearinghouseCode, const QString &upperName, const QByteArray &content)
{
    const QString byName = kindOfName(upperName);
    if (isErrorFileName(upperName))
        return QString::fromLatin1(ErrorKind);
    if (keptAsReceived(clearinghouseCode, byName)
        || !x12::SegmentReader::Probe(std::string_view(content.constData(), std::size_t(content.size()))))
        return byName;
    const ContentProbe *probe = probeContent(content);
    return probe ? QString::fromLatin1(probe->kind) : byName;
}

// How long a filing under way at another import is waited for: its move, flush, row and rename take
// milliseconds; a filing name left longer is a killed import's, which its next import finishes.
constexpr int FilingWaitMs = 10000;
constexpr int FilingLookMs = 20;
constexpr int MostLooksAgain = 5;

// Whether no filing is under way at `filing` (a filing name), waiting a while for one that is. Only a
// regular file is a filing; a link or a pipe planted under a filing name never ends.
bool filingEnded(const QString &filing)
{
    const QByteArray name = QFile::encodeName(filing);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            return true;
        if (!S_ISREG(st.st_mode) || waited.elapsed() >= FilingWaitMs)
            return false;
        QThread::msleep(FilingLookMs);
    }
}

bool isInFolder(const QString &path, const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    return !canonical.isEmpty() && QFileInfo(path).absoluteDir().canonicalPath() == canonical;
}

}  // namespace

ReportsIndex::ReportsIndex(platform::db::Connection &reports, QString reportsFolder, QString clearinghouseCode,
                           ReportsIndexHandoffs handoffs)
    : db_(reports),
      reportsFolder_(platform::paths::withTrailingSlash(reportsFolder)),
      clearinghouseCode_(std::move(clearinghouseCode)),
      handoffs_(std::move(handoffs))
{
}

void ReportsIndex::SetupDB()
{
    EdiFilesStore(db_).ensureTable();
}

ReportsIndex::Outcome ReportsIndex::AddFile(const QString &fileName, bool printed)
{
    // The tracker hears of every claim file, and of every file where it follows reports too, whether
    // or not the file is there.
    if (handoffs_.trackFile && (tracksEveryFile(clearinghouseCode_) || fileName.indexOf(QLatin1String(".837")) > 0))
        handoffs_.trackFile(fileName);

    Outcome out;
    out.path = fileName;
    const QFileInfo info(fileName);
    if (!info.isFile())
        return out;

    QString path = fileName;
    const QString folder = info.absolutePath() + QLatin1Char('/');
    QString upperName = info.fileName().toUpper();
    QString ext = kindOfName(upperName);
    const QDateTime modified = info.lastModified();

    // Moves the file, within its folder, to a new upper-case name.
    const auto rename = [&](const QString &newName) {
        QString error;
        check(moveReplacing(path, folder + newName, &error), error);
        path = folder + newName;
        upperName = newName;
    };

    try {
        if (!keptAsReceived(clearinghouseCode_, ext)) {
            const QByteArray arrived = readAll(path);
            x12::Separators separators;
            if (x12::SegmentReader::Probe(std::string_view(arrived.constData(), std::size_t(arrived.size())),
                                          &separators)) {
                QString error;
                // Stored one segment a line, rewritten only by a reader that takes the separators from the
                // file's own header; a file that cannot be read as X12 to its end is kept as it came.
                if (const std::optional<QByteArray> normalised = x12::NormalizeInterchange(arrived, &separators);
                    normalised && *normalised != arrived) {
                    check(platform::paths::writeFileAtomically(path, *normalised, &error),
                          QStringLiteral("Unable to rewrite %1: %2").arg(path, error));
                    check(setModified(path, modified, &error), error);
                }
                if (const ContentProbe *probe = probeContent(arrived)) {
                    const QString kind = QString::fromLatin1(probe->kind);
                    if (kind == QLatin1String("835")) {
                        // A file of that name with other bytes in the export folder (one the practice
                        // program has not read yet) is not replaced: the clerk is told.
                        if (!ERAExportFolder.isEmpty()) {
                            if (const auto copy = platform::storedfiles::storeCopy(path, ERAExportFolder, upperName, false);
                                !copy.ok())
                                out.message = copy.error;
                        }
                        if (handoffs_.addRemittance) {
                            const ReportsIndexHandoffs::Remittance remittance{
                                path, reportsFolder_ + QStringLiteral("835/"), separators.element,
                                separators.terminator};
                            check(handoffs_.addRemittance(remittance, &error), error);
                        }
                    } else if (probe->renames && ext != kind) {
                        rename(nameWithKind(upperName, kind));
                    }
                    ext = kind;
                }
            }
        }

        if (isErrorFileName(upperName)) {
            rename(upperName + QStringLiteral(".ERR"));
            ext = QString::fromLatin1(ErrorKind);
        }
    } catch (const StepFailed &failed) {
        return {Outcome::Failed, path, ext, failed.message};
    } catch (const std::exception &failed) {
        return {Outcome::Failed, path, ext, QString::fromLocal8Bit(failed.what())};
    }

    if (!isIndexed(ext))
        return {Outcome::Kept, path, ext, out.message};

    Outcome registered = registerFile(path, ext, printed);
    if (registered.message.isEmpty())
        registered.message = out.message;
    return registered;
}

EdiFilesStore::Row ReportsIndex::rowFor(const QString &path, const QString &ext, bool printed) const
{
    EdiFilesStore::Row row;
    row.fileName = QFileInfo(path).fileName().toUpper();
    row.ext = ext;
    row.type = typeOfKind(ext);
    row.date = QFileInfo(path).lastModified().date();
    row.printed = printed;
    row.processed = processedOnRegistration(clearinghouseCode_, row.type);
    return row;
}

// A file from another folder reaches the reports folder in three steps, so that a crash at any moment
// leaves it where the next import files it, or filed and indexed: it is moved in under its filing
// name and written to the disk; its row is written; it takes its own name. The row and the file
// change together: when a step fails, the earlier ones are undone (the file goes back where it came
// from, a row it replaced comes back).
ReportsIndex::Outcome ReportsIndex::registerFile(const QString &path, const QString &ext, bool printed)
{
    EdiFilesStore::Row row = rowFor(path, ext, printed);
    const auto failed = [&](const QString &why) {
        return Outcome{Outcome::Failed, path, ext,
                       QStringLiteral("The file %1 could not be added to the reports: %2").arg(path, why)};
    };
    if (isInFolder(path, reportsFolder_) && QFileInfo(path).fileName() == row.fileName) {
        QString error;
        if (!writeRow(row, &error))
            return failed(error);
        return {Outcome::Registered, reportsFolder_ + row.fileName, ext, {}};
    }

    if (!platform::groupfiles::makeFolders(reportsFolder_))
        return failed(QStringLiteral("Unable to create %1").arg(reportsFolder_));
    const QString arrivedName = row.fileName;
    QString staged;
    QString error;
    for (;;) {
        try {
            row.fileName = nameToFile(path, arrivedName);
        } catch (const platform::db::Error &e) {
            return failed(e.message());
        } catch (const StepFailed &e) {
            return failed(e.message);
        }
        staged = reportsFolder_ + filingName(row.fileName);
        bool taken = false;
        if (!moveUnlessTaken(path, staged, &taken, &error)) {
            // Another import (another workstation's) began filing a report of that name at this moment.
            if (!taken)
                return failed(error);
            continue;
        }
        // Holding the filing name, this import alone may finish a report under the name. Another
        // import may have finished one under it between the choice of the name and now: that report
        // is not replaced (unless it holds these very bytes); this one takes the next free name.
        if (!filedMeanwhile(staged, reportsFolder_ + row.fileName))
            break;
        if (!moveReplacing(staged, path, &error))
            return failed(error);
    }
    platform::groupfiles::share(staged);
    const QString target = reportsFolder_ + row.fileName;
    const QString renamed = row.fileName == arrivedName
        ? QString()
        : QStringLiteral("The reports folder already holds another report named %1; this one is kept as %2.")
              .arg(arrivedName, row.fileName);
    if (!platform::files::syncFileAndFolder(staged)) {
        moveReplacing(staged, path, nullptr);
        return failed(QStringLiteral("Unable to write %1 to the disk.").arg(staged));
    }
    platform::crashpoints::reached("flushed", staged);
    platform::crashpoints::reached("report-moved", staged);

    std::optional<EdiFilesStore::Row> earlier;
    try {
        earlier = EdiFilesStore(db_).find(row.fileName);
    } catch (const platform::db::Error &e) {
        moveReplacing(staged, path, nullptr);
        return failed(e.message());
    }
    if (!writeRow(row, &error)) {
        moveReplacing(staged, path, nullptr);
        return failed(error);
    }
    platform::crashpoints::reached("report-indexed", target);
    if (!finishFiling(staged, target, &error)) {
        // Another workstation's import, working in the same reports folder, may have finished it.
        if (!QFileInfo::exists(staged) && QFileInfo(target).isFile())
            return {Outcome::Registered, target, ext, renamed};
        QString ignored;
        if (earlier)
            writeRow(*earlier, &ignored);
        else
            removeRow(row.fileName);
        moveReplacing(staged, path, nullptr);
        return failed(error);
    }
    return {Outcome::Registered, target, ext, renamed};
}

// A clearinghouse may give a new report the name of an earlier one, or two reports names that differ
// only in case (one name here: reports are filed under upper-case names). The report keeps its name
// when neither the reports folder nor its index holds one of that name, or when the report filed
// under it holds the same bytes (the same report fetched again after a download cut short before the
// server's copy was deleted); else it takes the first free "<stem>_2.<ext>", "<stem>_3.<ext>", ...
QString ReportsIndex::nameToFile(const QString &path, const QString &upperName)
{
    std::optional<QByteArray> content;
    EdiFilesStore store(db_);
    int lookedAgain = 0;
    for (int n = 1;; ++n) {
        const QString candidate = platform::storedfiles::numberedName(upperName, n);
        const QString filed = reportsFolder_ + candidate;
        // The filing name first: a filing that ends between the two looks is then seen by its own name.
        // A report another import (another workstation's) is filing under the name at this moment is
        // waited for, and then looked at like any other: it may be this very report.
        const QString filing = reportsFolder_ + filingName(candidate);
        const bool beingFiled = !filingEnded(filing);
        const bool onDisk = QFileInfo::exists(filed) || QFileInfo(filed).isSymLink();
        const bool indexed = !onDisk && !beingFiled && store.find(candidate);
        if (!onDisk && !beingFiled && !indexed)
            return candidate;
        // A row without its file: a filing that began after the first look may have written it (its
        // report under the filing name, or under its own by now); the name is looked at again.
        if (indexed && lookedAgain < MostLooksAgain && (QFileInfo::exists(filing) || QFileInfo::exists(filed))) {
            ++lookedAgain;
            --n;
            continue;
        }
        if (!onDisk || beingFiled || !notARegularFile(filed).isEmpty())
            continue;
        if (!content)
            content = readAll(path);
        QByteArray there;
        QString ignored;
        if (readRegularFile(filed, &there, &ignored) && there == *content)
            return candidate;
    }
}

bool ReportsIndex::writeRow(const EdiFilesStore::Row &row, QString *error)
{
    try {
        platform::db::Transaction unit(db_);
        EdiFilesStore(db_).replace(row);
        unit.commit();
        return true;
    } catch (const platform::db::Error &e) {
        *error = e.message();
        return false;
    }
}

void ReportsIndex::removeRow(const QString &fileName)
{
    try {
        EdiFilesStore(db_).remove(fileName);
    } catch (const platform::db::Error &) {
        // The row names a file the reports folder does not hold; "Fix Broken links" removes it.
    }
}

bool ReportsIndex::finishFiling(const QString &staged, const QString &target, QString *error)
{
    // The report takes its name by a rename that never replaces: a report found under the name is
    // this very one (the same bytes, filed by another import or fetched before) or it is kept.
    const platform::storedfiles::Folder folder = platform::storedfiles::Folder::open(reportsFolder_, QString(), false, error);
    if (!folder.isOpen())
        return false;
    const QString stagedName = QFileInfo(staged).fileName();
    const QString name = QFileInfo(target).fileName();
    const platform::storedfiles::Placed placed = platform::storedfiles::renameWithoutReplacing(folder, stagedName, name, error);
    if (placed == platform::storedfiles::Placed::Failed)
        return false;
    if (placed == platform::storedfiles::Placed::Taken) {
        if (filedMeanwhile(staged, target)) {
            *error = QStringLiteral("The reports folder holds another report named %1.").arg(name);
            return false;
        }
        QFile::remove(staged);
    }
    if (!platform::files::syncFolder(reportsFolder_)) {
        *error = QStringLiteral("Unable to write the folder %1 to the disk.").arg(reportsFolder_);
        return false;
    }
    return true;
}

QStringList ReportsIndex::finishInterruptedFilings()
{
    QStringList messages;
    for (const QString &stagedName : filingNamesIn(reportsFolder_)) {
        const QString name = nameOfFilingName(stagedName);
        if (name.isEmpty())
            continue;
        const QString path = reportsFolder_ + stagedName;
        const QString target = reportsFolder_ + name;
        // Only a regular file is a filing this program began: a link or a named pipe put there under a
        // filing name is neither followed nor opened, but left where it is and named.
        if (const QString kind = notARegularFile(path); !kind.isEmpty()) {
            messages << QStringLiteral("%1 is %2, not a report Tessaline was filing: it was left as it is. Delete it "
                                       "when no one is working in the practice.")
                            .arg(path, kind);
            continue;
        }
        // A report of other bytes filed under the name is never replaced by what lies beside it.
        if (filedMeanwhile(path, target)) {
            messages << QStringLiteral("%1 lies beside the report %2, which holds another report: it was left as it is. "
                                       "Look at both, and delete %1 when no one is working in the practice.")
                            .arg(path, target);
            continue;
        }
        // The import that began a filing may be running still (another workstation's, or another window's)
        // and finish it first: a filing found done is no failure.
        const auto finishedByItsImport = [&] { return !QFileInfo::exists(path) && QFileInfo(target).isFile(); };
        QString error;
        try {
            // Killed before its row was written: the row is written now, as AddFile would have.
            if (!EdiFilesStore(db_).find(name)) {
                QByteArray content;
                if (!readRegularFile(path, &content, &error)) {
                    if (!finishedByItsImport())
                        messages << error;
                    continue;
                }
                EdiFilesStore::Row row = rowFor(path, kindOfFiledFile(clearinghouseCode_, name, content), false);
                row.fileName = name;
                if (!writeRow(row, &error)) {
                    messages << QStringLiteral("The file %1 could not be added to the reports: %2").arg(target, error);
                    continue;
                }
            }
        } catch (const platform::db::Error &e) {
            messages << QStringLiteral("The file %1 could not be added to the reports: %2").arg(target, e.message());
            continue;
        }
        if (!finishFiling(path, target, &error) && !finishedByItsImport())
            messages << QStringLiteral("The file %1 could not be added to the reports: %2").arg(target, error);
    }
    return messages;
}

QStringList ReportsIndex::AddFiles(QStringList files, bool printed, bool decrypt, ProgressReporter *progress)
{
    QStringList messages;
    if (decrypt && handoffs_.decryptFiles) {
        QString error;
        if (!handoffs_.decryptFiles(files, &error))
            return {error};
    }
    if (progress)
        progress->beginJob(int(files.size()));
    for (const QString &file : std::as_const(files)) {
        if (progress)
            progress->nextItem(QFileInfo(file).fileName());
        const Outcome outcome = AddFile(file, printed);
        if (!outcome.message.isEmpty())
            messages.append(outcome.message);
    }
    if (progress)
        progress->endJob();
    return messages;
}

QStringList ReportsIndex::importFolder(const QString &sourceFolder, bool printed, ProgressReporter *progress)
{
    QStringList messages = finishInterruptedFilings();
    const QString folder = platform::paths::withTrailingSlash(sourceFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return messages;
    QStringList names;
    platform::files::ListFiles(folder + QStringLiteral("*.*"), names);
    QStringList files;
    for (const QString &name : std::as_const(names)) {
        // A download that a crash interrupted is no report: it is removed, never taken up.
        if (platform::transfer::PartialFile::isPartialName(name)) {
            QFile::remove(folder + name);
            continue;
        }
        files.append(folder + name);
    }
    if (!files.isEmpty())
        messages << AddFiles(files, printed, true, progress);
    return messages;
}

QStringList ReportsIndex::ImportNew(const QString &sourceFolder, ProgressReporter *progress)
{
    return importFolder(sourceFolder, false, progress);
}

QStringList ReportsIndex::ImportLegacy(const QString &sourceFolder, ProgressReporter *progress)
{
    return importFolder(sourceFolder, true, progress);
}
