#include "reports/index/ReportsIndex.h"

#include "platform/FileRoutines.h"
#include "platform/Paths.h"
#include "platform/db/Query.h"
#include "platform/transfer/PartialFile.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportFileMoves.h"
#include "x12/SegmentReader.h"
#include "x12/X12Normalize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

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

void check(bool done, const QString &error)
{
    if (!done)
        throw StepFailed{error};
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
        // TMHP claim responses stay as received.
        const bool keepAsReceived = clearinghouseCode_ == QLatin1String("TMHP") && ext == QLatin1String("27S");
        if (!keepAsReceived) {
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
                        if (!ERAExportFolder.isEmpty() && !copyReplacing(path, ERAExportFolder + upperName, &error))
                            out.message = error;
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

// The row and the file's place in the reports folder change as one unit: when the file cannot be
// moved, the row (and any row it replaced) is rolled back; when the row cannot be written, the file
// goes back where it came from.
ReportsIndex::Outcome ReportsIndex::registerFile(const QString &path, const QString &ext, bool printed)
{
    EdiFilesStore::Row row;
    row.fileName = QFileInfo(path).fileName().toUpper();
    row.ext = ext;
    row.type = typeOfKind(ext);
    row.date = QFileInfo(path).lastModified().date();
    row.printed = printed;
    row.processed = processedOnRegistration(clearinghouseCode_, row.type);

    const QString target = reportsFolder_ + row.fileName;
    const bool inPlace = isInFolder(path, reportsFolder_) && QFileInfo(path).fileName() == row.fileName;
    const auto failed = [&](const QString &why) {
        return Outcome{Outcome::Failed, path, ext,
                       QStringLiteral("The file %1 could not be added to the reports: %2").arg(path, why)};
    };

    bool moved = false;
    try {
        platform::db::Transaction unit(db_);
        EdiFilesStore(db_).replace(row);
        if (!inPlace) {
            QString error;
            if (!QDir().mkpath(reportsFolder_) || !moveReplacing(path, target, &error))
                return failed(error.isEmpty() ? QStringLiteral("Unable to create %1").arg(reportsFolder_) : error);
            moved = true;
        }
        unit.commit();
    } catch (const platform::db::Error &error) {
        if (moved)
            moveReplacing(target, path, nullptr);
        return failed(error.message());
    }
    return {Outcome::Registered, target, ext, {}};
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
    const QString folder = platform::paths::withTrailingSlash(sourceFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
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
    if (files.isEmpty())
        return {};
    return AddFiles(files, printed, true, progress);
}

QStringList ReportsIndex::ImportNew(const QString &sourceFolder, ProgressReporter *progress)
{
    return importFolder(sourceFolder, false, progress);
}

QStringList ReportsIndex::ImportLegacy(const QString &sourceFolder, ProgressReporter *progress)
{
    return importFolder(sourceFolder, true, progress);
}
