#include "transmission/road/ReportFiling.h"

namespace reportfiling {

std::function<bool(QStringList &files, QString *error)> decryptHandoff(DownloadedFiles &downloads, QString workingFolder,
                                                                       std::function<QString()> passPhrase)
{
    return [&downloads, workingFolder, passPhrase](QStringList &files, QString *) {
        downloads.DecryptFileListGPG(workingFolder, passPhrase ? passPhrase() : QString(), files, true);
        return true;
    };
}

std::function<void(const QString &path, bool fetched)> registrar(ReportsIndex &index,
                                                                 std::function<void(const QStringList &)> messages)
{
    return [&index, messages](const QString &path, bool fetched) {
        QStringList problems;
        if (fetched) {
            problems = index.AddFiles({path}, false, true);
        } else {
            const ReportsIndex::Outcome outcome = index.AddFile(path, false);
            if (!outcome.message.isEmpty())
                problems << outcome.message;
        }
        if (!problems.isEmpty() && messages)
            messages(problems);
    };
}

}  // namespace reportfiling
