#include "reports/maintenance/ReportsMaintenance.h"

#include "platform/FileRoutines.h"
#include "platform/Paths.h"
#include "platform/db/Query.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/index/ReportFileMoves.h"
#include "reports/maintenance/ProgressJob.h"
#include "reports/maintenance/ReportsFolderFiles.h"

#include <QFile>
#include <QFileInfo>

using reportsmaintenance::reportPath;

ReportsMaintenance::ReportsMaintenance(platform::db::Connection &reports, QString reportsFolder,
                                       const platform::Clock &clock)
    : db_(reports), reportsFolder_(platform::paths::withTrailingSlash(reportsFolder)), clock_(clock), store_(reports)
{
}

void ReportsMaintenance::FileMaintenance(ProgressReporter *progress)
{
    ProgressJob job(progress, 3);
    job.step(QStringLiteral("Indexing Claim Responses..."));
    EdiFilesStore(db_).ensureTable();
    store_.reindex();
    job.step(QStringLiteral("Packing..."));
    store_.pack();
    job.step(QStringLiteral("Indexing EOBs..."));
    ReportsMaintenanceStore::reindexRemittanceList(reportsFolder_ + QStringLiteral("835/"));
}

bool ReportsMaintenance::removeReport(const ReportsMaintenanceStore::Row &row, QStringList &messages)
{
    const QString path = reportPath(reportsFolder_, row.fileName);
    if (path.isEmpty()) {
        messages.append(QStringLiteral("The report name %1 is not a file name of the reports folder; it was left alone.")
                            .arg(row.fileName));
        return false;
    }
    platform::db::Transaction unit(db_);
    EdiFilesStore(db_).remove(row.fileName);
    QFile file(path);
    if (file.exists() && !file.remove()) {
        messages.append(QStringLiteral("Unable to delete %1: %2").arg(path, file.errorString()));
        return false;
    }
    unit.commit();
    return true;
}

MaintenanceOutcome ReportsMaintenance::purge(int type, const QString &ext)
{
    MaintenanceOutcome out;
    const QDate last = clock_.today().addDays(-PurgeAgeDays);
    for (const auto &row : store_.rowsOfKind(type, ext)) {
        if (row.date.isValid() && row.date <= last && removeReport(row, out.messages))
            ++out.changed;
    }
    return out;
}

MaintenanceOutcome ReportsMaintenance::PurgeClaimFiles()
{
    return purge(reportsindex::TypeTransaction, QStringLiteral("837"));
}

MaintenanceOutcome ReportsMaintenance::PurgeAcknowledgments()
{
    return purge(reportsindex::TypeAcknowledgment, QStringLiteral("997"));
}

MaintenanceOutcome ReportsMaintenance::FixBrokenLinks()
{
    MaintenanceOutcome out;
    for (const auto &row : store_.allRows()) {
        const QString path = reportPath(reportsFolder_, row.fileName);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            out.changed += EdiFilesStore(db_).remove(row.fileName);
    }
    return out;
}

MaintenanceOutcome ReportsMaintenance::FixFileExtensions()
{
    MaintenanceOutcome out;
    for (const auto &row : store_.rowsWithoutExt()) {
        // A name like X.835.2: a second "." four characters after the first.
        const qsizetype dot = row.fileName.indexOf(QLatin1Char('.'));
        if (dot < 0 || dot + 4 >= row.fileName.size() || row.fileName.at(dot + 4) != QLatin1Char('.'))
            continue;
        const QString ext = row.fileName.mid(dot + 1, 3).toUpper();
        const bool remittance = ext == QLatin1String("835");
        store_.setKind(row.fileName, ext, remittance ? reportsindex::TypeTransaction : row.type);
        ++out.changed;
        const QString path = reportPath(reportsFolder_, row.fileName);
        QString error;
        if (remittance && !path.isEmpty() && QFileInfo(path).isFile()
            && !reportsindex::normaliseX12File(path, &error))
            out.messages.append(error);
    }
    return out;
}

MaintenanceOutcome ReportsMaintenance::RecoverLostFiles()
{
    MaintenanceOutcome out;
    QStringList names;
    platform::files::ListFiles(reportsFolder_ + QStringLiteral("*.*"), names);
    names.sort();
    EdiFilesStore index(db_);
    for (const QString &name : std::as_const(names)) {
        if (reportsmaintenance::isHousekeepingFile(name) || !platform::paths::isSafeComponent(name))
            continue;
        const QString upper = name.toUpper();
        // Rows name their file in upper case: a file found under another spelling takes that name,
        // unless a file already has it.
        if (name != upper && QFileInfo::exists(reportsFolder_ + upper)) {
            out.messages.append(QStringLiteral("%1 was not added to the reports: %2 is there too.").arg(name, upper));
            continue;
        }
        if (index.find(upper))
            continue;
        if (name != upper) {
            if (!QFile::rename(reportsFolder_ + name, reportsFolder_ + upper)) {
                out.messages.append(QStringLiteral("Unable to rename %1 to %2.").arg(name, upper));
                continue;
            }
        }
        EdiFilesStore::Row row;
        row.fileName = upper;
        row.ext = platform::files::GetFileExt3(upper);
        if (reportsindex::typeOfKind(row.ext) == reportsindex::TypeTransaction)
            row.type = reportsindex::TypeTransaction;
        else if (row.ext == QLatin1String("997") || row.ext == QLatin1String("ACK"))
            row.type = reportsindex::TypeAcknowledgment;
        else
            row.type = reportsindex::TypeReport;
        row.date = QFileInfo(reportsFolder_ + upper).lastModified().date();
        row.printed = row.processed = row.applied = true;
        index.replace(row);
        ++out.changed;
    }
    return out;
}

MaintenanceOutcome ReportsMaintenance::DeleteXml997()
{
    MaintenanceOutcome out;
    for (const auto &row : store_.rowsOfKind(reportsindex::TypeAcknowledgment, QStringLiteral("XML"))) {
        if (removeReport(row, out.messages))
            ++out.changed;
    }
    out.changed += store_.retype(QStringLiteral("997"), reportsindex::TypeTransaction, reportsindex::TypeReport);
    return out;
}

void RunFileMaintenance(const QString &reportsFolder, ProgressReporter *progress)
{
    platform::db::Connection db;
    db.openFolder(reportsFolder);
    platform::SystemClock clock;
    ReportsMaintenance(db, reportsFolder, clock).FileMaintenance(progress);
}
