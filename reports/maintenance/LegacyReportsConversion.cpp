/*
 * Empties a legacy table into the reports folder, one row at a time. For each row the final name
 * and bytes are worked out first, then compared with what the folder and index already hold, and
 * only then written. The order is file, index row, deletion of the legacy row, so the legacy copy
 * goes last. Errors are caught per row, with an outer catch for opening and reading the table.
 */
#include "reports/maintenance/LegacyReportsConversion.h"

#include "platform/FileRoutines.h"
#include "platform/Paths.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportFileMoves.h"
#include "reports/maintenance/LegacyReportsStore.h"
#include "reports/maintenance/ProgressJob.h"
#include "reports/maintenance/ReportsFolderFiles.h"
#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"
#include "x12/X12Normalize.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Legacy rows of this type are working entries of earlier versions, not reports.
constexpr const char *kDroppedType = "ARG";

// Name and bytes as they will stand in the reports folder; the duplicate check compares these, not
// the raw legacy values.
struct LegacyFile {
    QString name;   // upper case, with the ending its transaction gives it
    QByteArray text;
};

// The transaction an interchange carries when its third segment is an ST of an 835, 837 or 997.
QString transactionKind(const QByteArray &text)
{
    x12::SegmentReader reader(std::string_view(text.constData(), std::size_t(text.size())));
    x12::Segment segment;
    for (int n = 1; n <= 3; ++n) {
        // Text with fewer than three readable segments has no kind, and the report keeps its name.
        if (!reader.next(segment))
            return {};
    }
    if (segment.id() != "ST")
        return {};
    const std::string kind(segment.element(x12::st::Identifier));
    return kind == "835" || kind == "837" || kind == "997" ? QString::fromStdString(kind) : QString();
}

// Content that does not begin with "ISA" keeps its bytes and only gets an upper-case name. An
// interchange that cannot be normalised also keeps its bytes, but its transaction is still looked
// up for the name.
LegacyFile fileOf(const LegacyReportsStore::Row &row)
{
    LegacyFile file{row.fileName.toUpper(), row.content};
    if (!row.content.startsWith("ISA"))
        return file;
    if (const std::optional<QByteArray> normalised = x12::NormalizeInterchange(row.content))
        file.text = *normalised;
    if (const QString kind = transactionKind(file.text); !kind.isEmpty())
        file.name = reportsindex::nameWithKind(file.name, kind);
    return file;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The trailing slash matters because paths are built by plain joining, as in reportsFolder_ +
// existing.
LegacyReportsConversion::LegacyReportsConversion(platform::db::Connection &reports, QString reportsFolder,
                                                 QString submitterId)
    : reports_(reports), reportsFolder_(platform::paths::withTrailingSlash(reportsFolder)), submitterId_(std::move(submitterId))
{
}

MaintenanceOutcome LegacyReportsConversion::ConvertDB(const QString &dataFolder, ProgressReporter *progress)
{
    MaintenanceOutcome out;
    platform::db::Connection legacyDb;
    std::optional<ProgressJob> job;
    try {
        if (!LegacyReportsStore::open(legacyDb, dataFolder))
            return out;
        LegacyReportsStore legacy(legacyDb);
        EdiFilesStore index(reports_);
        const std::vector<LegacyReportsStore::Row> rows = legacy.rows(submitterId_);
        // Progress starts only when there is something to convert; the loop uses job without a
        // check because it runs only when rows exist.
        if (!rows.empty())
            job.emplace(progress, int(rows.size()));
        for (const auto &row : rows) {
            job->step(QStringLiteral("Updating report database."));
            try {
                // These rows are deleted without writing a file and do not count as changed.
                if (row.type == QLatin1String(kDroppedType)) {
                    legacy.deleteRow(row.fileName, row.submitterId);
                    continue;
                }
                const LegacyFile file = fileOf(row);
                const QString path = reportsmaintenance::reportPath(reportsFolder_, file.name);
                if (path.isEmpty()) {
                    out.messages.append(QStringLiteral("The legacy report %1 has no usable file name; it was left "
                                                       "in the legacy table.").arg(row.fileName));
                    continue;
                }
                // The lookup ignores case, so the name found may be spelled differently from
                // file.name; the content is therefore read through existing.
                const QString existing = platform::paths::findEntryIgnoringCase(reportsFolder_, file.name);
                if (!existing.isEmpty() || index.find(file.name)) {
                    // The comparison uses the normalised text, because that is what an earlier
                    // conversion would have written. A name known only to the index has no file to
                    // compare, so its legacy row is kept and listed.
                    if (!existing.isEmpty() && contentOf(reportsFolder_ + existing) == file.text)
                        legacy.deleteRow(row.fileName, row.submitterId);   // converted before
                    else
                        out.messages.append(QStringLiteral("The legacy report %1 was not converted: the reports "
                                                           "already hold a different report named %2.")
                                                .arg(row.fileName, file.name));
                    continue;
                }

                QString error;
                if (!platform::paths::writeFileAtomically(path, file.text, &error)) {
                    out.messages.append(QStringLiteral("The legacy report %1 could not be written: %2").arg(row.fileName, error));
                    continue;
                }
                // The file takes the legacy date at midnight as its modified time; the result is
                // not checked, so a failure here does not hold up the conversion.
                if (row.date.isValid())
                    reportsindex::setModified(path, QDateTime(row.date, QTime(0, 0)), nullptr);
                EdiFilesStore::Row entry;
                entry.fileName = file.name;
                entry.ext = platform::files::GetFileExt3(file.name);
                // The type follows from the new extension, not from the legacy row's own type.
                entry.type = reportsindex::typeOfKind(entry.ext);
                entry.date = row.date;
                entry.printed = row.printed;
                entry.processed = row.processed;
                try {
                    index.replace(entry);
                } catch (...) {
                    // Without this, the next run would find the file with equal content and drop
                    // the legacy row although the index has no entry. The rethrow lets the row's
                    // catch list a database error.
                    QFile::remove(path);   // written by this run only: nothing of the row stays
                    throw;
                }
                legacy.deleteRow(row.fileName, row.submitterId);
                ++out.changed;
            } catch (const platform::db::Error &error) {
                out.messages.append(QStringLiteral("The legacy report %1 could not be converted: %2")
                                        .arg(row.fileName, error.message()));
            }
        }
    } catch (const platform::db::Error &error) {
        // Reports converted before the failure remain counted in out.
        out.messages.append(QStringLiteral("There was an error in converting the Report Database. ") + error.message());
    }
    return out;
}
