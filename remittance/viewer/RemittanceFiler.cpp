#include "remittance/viewer/RemittanceFiler.h"

#include "platform/CrashPoints.h"
#include "platform/DurableFiles.h"
#include "platform/GroupFiles.h"
#include "platform/Paths.h"
#include "platform/db/Query.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceHeaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// The name the file is kept under in `folder`: its own, unless a file of other content has it; then
// "<stem>_2.<ext>", "<stem>_3.<ext>" ... up to the first that is free or holds the same bytes.
QString storageName(const QString &folder, const QString &name, const QByteArray &content)
{
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(suffix);
        const QString path = folder + candidate;
        if (!QFileInfo::exists(path))
            return candidate;
        bool ok = false;
        if (readAll(path, &ok) == content && ok)
            return candidate;
    }
}

// Whether `a` and `b` are two names of one file.
bool oneFile(const QString &a, const QString &b)
{
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Stores the arrived file as `target`: a second name of the same file where the disk gives one (a
// kill before the arrived name is removed then leaves two names of one file, which the next import
// knows for its own), else a copy written to a temporary name and renamed into place.
bool store(const QString &arrived, const QByteArray &content, const QString &target, QString *error)
{
    if (::link(QFile::encodeName(arrived).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return platform::paths::writeFileAtomically(target, content, error);
}

}  // namespace

RemittanceFiler::Outcome RemittanceFiler::AddFile(const QString &path, const QDate &today)
{
    Outcome out;
    const QString name = QFileInfo(path).fileName();
    if (!platform::paths::isSafeComponent(name)) {
        out.problems << QStringLiteral("The 835 file name \"%1\" cannot be used.").arg(name);
        return out;
    }
    bool readable = false;
    const QByteArray content = readAll(path, &readable);
    if (!readable) {
        out.problems << QStringLiteral("Unable to read the 835 file %1.").arg(path);
        return out;
    }

    // The file is stored and written to the disk first, so every row names a file that is there; the
    // rows of all its sets are written as one unit; only then does the arrived copy go. A crash before
    // the rows leaves that copy where the next import files it again, into the same stored file (it
    // holds the same bytes), so the list and the stored files agree again after the next import.
    QString error;
    if (!platform::groupfiles::makeFolders(folder_)) {
        out.problems << QStringLiteral("Unable to create the folder %1.").arg(folder_);
        return out;
    }
    const QString storedName = storageName(folder_, name, content);
    const QString target = folder_ + storedName;
    const bool sameFile = QFileInfo(path).absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    // Stored and listed by an import that a kill stopped before it removed the arrived name: its sets
    // are listed already, from this very file.
    const bool storedBefore = !sameFile && oneFile(path, target);
    if (!sameFile && !QFileInfo::exists(target) && !store(path, content, target, &error)) {
        out.problems << QStringLiteral("Unable to store the 835 file %1: %2").arg(name, error);
        return out;
    }
    platform::groupfiles::share(target);
    if (!platform::files::syncFileAndFolder(target)) {
        out.problems << QStringLiteral("Unable to write the 835 file %1 to the disk.").arg(target);
        return out;
    }
    platform::crashpoints::reached("flushed", target);
    platform::crashpoints::reached("remittance-stored", target);
    out.storedPath = target;
    if (storedName != name)
        out.note = QStringLiteral("The 835 folder already holds another file named %1; this one is stored as %2.")
                            .arg(name, storedName);

    const RemittanceHeaders headers = RemittanceHeaders::read(content, today);
    out.problems << headers.problems;
    EobsStore eobs(db_);
    eobs.createMissing();
    try {
        platform::db::Transaction unit(db_);
        for (EobRow row : headers.sets) {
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
            } catch (const platform::db::Error &e) {
                if (!set.rollback())
                    throw;
                if (e.isUniqueViolation() && storedBefore)
                    continue;
                if (e.isUniqueViolation())
                    out.problems << QStringLiteral("The transaction set %1 of interchange %2 in %3 is already in the 835 list.")
                                        .arg(row.transactionSetControl, row.interchangeControl, storedName);
                else
                    out.problems << QStringLiteral("The transaction set %1 of %2 was not added: %3")
                                        .arg(row.transactionSetControl, storedName, e.message());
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
    if (!sameFile) {
        QFile::remove(path);
        // Stored as a second name of the arrived file, it is the group's once it has one name again.
        platform::groupfiles::share(target);
    }
    return out;
}
