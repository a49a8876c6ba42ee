// "Convert Legacy 835s" of ReportsMaintenance: the 835 rows and the 835 XML documents that earlier
// versions kept in the reports index go over to the 835 list.

#include "platform/WebParser.h"
#include "platform/Paths.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/maintenance/ProgressJob.h"
#include "reports/maintenance/ReportsFolderFiles.h"
#include "reports/maintenance/ReportsMaintenance.h"
#include "x12/SegmentReader.h"

#include <QFile>
#include <QFileInfo>

using reportsmaintenance::reportPath;

namespace {

// Sets error only when the file cannot be opened and otherwise leaves it as it was, so a caller
// that tests it must pass in an empty string.
QByteArray readAll(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

}  // namespace

// A days value below 1 means no limit. With a limit the first day counts too: on 10 March with 7
// days, rows from 3 March on stay, and rows without a valid date are dropped.
std::vector<ReportsMaintenanceStore::Row> ReportsMaintenance::rowsSince(int type, const QString &ext, int days)
{
    std::vector<ReportsMaintenanceStore::Row> rows = store_.rowsOfKind(type, ext);
    if (days < 1)
        return rows;
    const QDate first = clock_.today().addDays(-days);
    std::erase_if(rows, [&](const auto &row) { return !row.date.isValid() || row.date < first; });
    return rows;
}

// Moves one 835 row over to the list. What counts at the end is where the file is, not what the
// hook returned: the index row goes only once the remittance folder holds a file of that name, and
// each early return leaves the row for a later run.
void ReportsMaintenance::convertLegacyRemittance(const ReportsMaintenanceStore::Row &row, const RemittanceListHooks &hooks,
                                                 MaintenanceOutcome &out)
{
    const QString path = reportPath(reportsFolder_, row.fileName);
    const QString remittanceFolder = reportsFolder_ + QStringLiteral("835/");
    if (path.isEmpty()) {
        out.messages.append(QStringLiteral("The report name %1 is not a file name of the reports folder; it was left alone.")
                                .arg(row.fileName));
        return;
    }
    // A file missing here is not yet an error, because an earlier run may have moved it before its
    // row was removed; the check of the remittance folder below settles that.
    if (QFileInfo(path).isFile()) {
        QString error;
        const QByteArray text = readAll(path, &error);
        x12::Separators separators;
        if (!error.isEmpty()) {
            out.messages.append(error);
            return;
        }
        // Besides turning away text that is not X12, the probe fills in the separators that are
        // handed to the hook.
        if (!x12::SegmentReader::Probe(std::string_view(text.constData(), std::size_t(text.size())), &separators)) {
            out.messages.append(QStringLiteral("%1 is not an 835 file; it was left in the reports.").arg(path));
            return;
        }
        // A failure is reported but does not return, since the file may already be in the
        // remittance folder from before.
        if (hooks.addRemittance
            && !hooks.addRemittance({path, remittanceFolder, separators.element, separators.terminator}, &error))
            out.messages.append(error);
    }
    // The 835 list holds the file now (also when it had been recorded before): the index lets it go.
    if (!QFileInfo(remittanceFolder + row.fileName).isFile()) {
        // Only a file found in neither folder is reported as missing; one still in the reports
        // folder keeps its row.
        if (!QFileInfo(path).isFile())
            out.messages.append(QStringLiteral("Could not find ") + path);
        return;
    }
    if (QFileInfo(path).isFile()) {
        // Left behind by a list that did not take it: only a copy of what the list holds may go.
        QString error;
        if (readAll(path, &error) != readAll(remittanceFolder + row.fileName, &error)) {
            out.messages.append(QStringLiteral("%1 was not moved to the 835 list: the list holds a different "
                                               "file of that name.").arg(path));
            return;
        }
        // If the leftover copy cannot be deleted, the row stays too, so the index still lists a
        // file that is in the folder.
        if (!QFile::remove(path)) {
            out.messages.append(QStringLiteral("Unable to delete %1.").arg(path));
            return;
        }
    }
    // Removing the row comes last: if the run stops before this, the next one finds the file in
    // the remittance folder and ends up here again.
    EdiFilesStore(db_).remove(row.fileName);
    ++out.changed;
}

// Carries the flags of an XML document's row over to the matching list entry, found by the values
// read from its tags. The report is removed and counted only when the hook says it updated at
// least one entry; without a hook or a match it stays.
void ReportsMaintenance::convertLegacyRemittanceXml(const ReportsMaintenanceStore::Row &row,
                                                    const RemittanceListHooks &hooks, MaintenanceOutcome &out)
{
    const QString path = reportPath(reportsFolder_, row.fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        out.messages.append(QStringLiteral("Could not find ") + reportsFolder_ + row.fileName);
        return;
    }
    QString error;
    const QString xml = QString::fromLatin1(readAll(path, &error));
    if (!error.isEmpty()) {
        out.messages.append(error);
        return;
    }
    const auto tag = [&xml](const char *name) { return platform::webparser::GetTagValue(xml, QLatin1String(name)).trimmed(); };
    RemittanceListHooks::LegacyStatus status;
    status.printed = row.printed;
    status.recorded = row.processed;
    // The legacy row has a single applied flag, which sets both states of the list entry.
    status.applied = status.archived = row.applied;
    status.interchangeControl = tag("ISA13");
    status.transactionSetControl = tag("ST02");
    status.paymentDate = QDate::fromString(tag("BPR16"), QStringLiteral("yyyyMMdd"));
    // A missing or malformed BPR16 gives an invalid date, and today's date then stands in for it.
    if (!status.paymentDate.isValid())
        status.paymentDate = clock_.today();
    // An amount that cannot be parsed becomes a default Money value and does not stop the update.
    status.paymentAmount = platform::Money::parse(tag("BPR02")).value_or(platform::Money());
    if (hooks.updateStatus && hooks.updateStatus(status) > 0 && removeReport(row, out.messages))
        ++out.changed;
}

// The list is reindexed first, then the 835 rows are converted, and the XML documents come last so
// that their status updates can also reach entries added by the first loop.
MaintenanceOutcome ReportsMaintenance::ConvertLegacy835s(int days, const RemittanceListHooks &hooks,
                                                         ProgressReporter *progress)
{
    MaintenanceOutcome out;
    ReportsMaintenanceStore::reindexRemittanceList(reportsFolder_ + QStringLiteral("835/"));
    const auto remittances = rowsSince(reportsindex::TypeTransaction, QStringLiteral("835"), days);
    const auto documents = rowsSince(reportsindex::TypeRemittanceXml, QStringLiteral("XML"), days);
    // Both sets are read before any row is changed, which gives the total up front: 3 remittances
    // and 2 documents make 5 steps.
    ProgressJob job(progress, int(remittances.size() + documents.size()));
    for (const auto &row : remittances) {
        job.step(QStringLiteral("Adding file ") + row.fileName);
        convertLegacyRemittance(row, hooks, out);
    }
    for (const auto &row : documents) {
        job.step(QStringLiteral("Updating status for file ") + row.fileName);
        convertLegacyRemittanceXml(row, hooks, out);
    }
    return out;
}
