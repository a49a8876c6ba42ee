#include "remittance/viewer/RemittanceFiler.h"

#include "platform/CrashPoints.h"
#include "platform/Paths.h"
#include "platform/db/Query.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceHeaders.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

platform::storedfiles::Folder RemittanceFiler::openFolder(const QString &remittanceFolder, QString *error)
{
    // The 835 folder lies in the reports folder; it is opened there without following a link, so that
    // neither an 835 nor the list's tables go anywhere else.
    const QString bare = remittanceFolder.endsWith(QLatin1Char('/')) ? remittanceFolder.chopped(1) : remittanceFolder;
    const QFileInfo info(bare);
    return platform::storedfiles::Folder::open(info.absolutePath(), info.fileName(), true, error);
}

void RemittanceFiler::openList(platform::db::Connection &eobs, const QString &remittanceFolder)
{
    QString error;
    if (!openFolder(remittanceFolder, &error).isOpen())
        throw platform::db::Error(error);
    eobs.openFolder(remittanceFolder);
}

RemittanceFiler::Outcome RemittanceFiler::AddFile(const QString &path, const QDate &today)
{
    Outcome out;
    const QString name = QFileInfo(path).fileName();
    if (!platform::paths::isSafeComponent(name)) {
        out.problems << QStringLiteral("The 835 file name \"%1\" cannot be used.").arg(name);
        return out;
    }
    QString error;
    const platform::storedfiles::Folder folder = openFolder(folder_, &error);
    if (!folder.isOpen()) {
        out.problems << error;
        return out;
    }
    const std::optional<QByteArray> read = platform::storedfiles::readRegular(path, &error);
    if (!read) {
        out.problems << QStringLiteral("Unable to read the 835 file %1: %2").arg(path, error);
        return out;
    }
    const QByteArray &content = *read;

    // The file is stored and written to the disk first, so every row names a file that is there; the
    // rows of all its sets are written as one unit; only then does the arrived copy go. A crash before
    // the rows leaves that copy where the next import files it again, into the same stored file (it
    // holds the same bytes), so the list and the stored files agree again after the next import.
    const bool sameFile = QFileInfo(path).absoluteFilePath() == QFileInfo(folder.pathOf(name)).absoluteFilePath();
    QString storedName = name;
    if (!sameFile) {
        const platform::storedfiles::Stored stored = platform::storedfiles::store(folder, {name, content, true, {}, {}});
        if (!stored.ok()) {
            out.problems << QStringLiteral("Unable to store the 835 file %1: %2").arg(name, stored.error);
            return out;
        }
        storedName = stored.name;
        if (storedName != name)
            out.note = QStringLiteral("%1 The 835 file %2 is stored as %3.").arg(stored.passedOver, name, storedName);
    }
    const QString target = folder.pathOf(storedName);
    platform::crashpoints::reached("flushed", target);
    platform::crashpoints::reached("remittance-stored", target);
    out.storedPath = target;

    const RemittanceHeaders headers = RemittanceHeaders::read(content, today);
    out.problems << headers.problems;
    EobsStore eobs(db_);
    eobs.createMissing();
    try {
        // The write lock is taken at the start (waiting while another workstation lists its 835), so
        // that the reads of earlier payments never meet a write that went on meanwhile.
        platform::db::Transaction unit(db_, platform::db::Transaction::Start::Writing);
        // The list's ID counter is read and raised by each insert: another workstation's import takes
        // its turn after this one (on a server too), so that no two rows are given one ID and no set
        // is taken for listed when it was only given a taken ID.
        unit.lockTable(QStringLiteral("EOBS_NEXTID"));
        // A row is known by its stored file's name and control numbers, and a stored file is never
        // replaced: a set found listed under the name was listed from these very bytes, by an import
        // a kill stopped before it removed the arrived copy, or by another workstation's that fetched
        // the same file. Only a set that this file holds twice is told.
        QSet<QString> listedNow;
        for (EobRow row : headers.sets) {
            const QString identity = row.interchangeControl + QLatin1Char('*') + row.transactionSetControl;
            row.fileName = storedName;
            row.receivedOn = today;
            platform::db::Savepoint set(db_, "remittance_set");
            try {
                // A payment listed before (this file's earlier sets included) is listed again, marked.
                const std::vector<EobRow> earlier = eobs.sameRemittance(row);
                row.duplicateOf = earlier.empty() ? 0 : earlier.front().id;
                const int id = eobs.insert(row);
                set.release();
                out.ids.push_back(id);
                listedNow.insert(identity);
            } catch (const platform::db::Error &e) {
                // Only a set listed already is passed over; any other failure keeps the whole file
                // from the list, and its arrived copy for the next import.
                if (!e.isUniqueViolation() || !set.rollback())
                    throw;
                if (listedNow.contains(identity))
                    out.problems << QStringLiteral("The transaction set %1 of interchange %2 in %3 is already in the 835 list.")
                                        .arg(row.transactionSetControl, row.interchangeControl, storedName);
            }
        }
        unit.commit();
    } catch (const platform::db::Error &e) {
        // Nothing of the file is listed; its arrived copy stays for the next import.
        out.ids.clear();
        out.problems << QStringLiteral("The 835 file %1 was not added to the 835 list: %2").arg(name, e.message());
        return out;
    }
    platform::crashpoints::reached("remittance-listed", target);
    if (!sameFile)
        QFile::remove(path);
    return out;
}
