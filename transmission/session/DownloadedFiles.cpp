#include "transmission/session/DownloadedFiles.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

bool DownloadedFiles::isOpenPgpName(const QString &fileName)
{
    if (fileName.size() < 4 || fileName.at(fileName.size() - 4) != QLatin1Char('.'))
        return false;
    const QString ext = fileName.right(3).toUpper();
    return ext == QLatin1String("ASC") || ext == QLatin1String("PGP") || ext == QLatin1String("GPG");
}

void DownloadedFiles::DecryptFileGPG(const QString &destination, const QString &passPhrase, QString &fileName,
                                     bool keepExisting)
{
    if (!QFileInfo::exists(fileName))
        return;
    if (!isOpenPgpName(fileName)) {
        const QString target = platform::paths::withTrailingSlash(destination) + QFileInfo(fileName).fileName();
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(fileName).absoluteFilePath()) {
            if (!keepExisting && QFileInfo::exists(target))
                QFile::remove(target);
            if (QFile::copy(fileName, target))
                QFile::remove(fileName);
            fileName = target;
        }
        return;
    }
    try {
        fileName = decrypt_(destination, fileName, passPhrase);
    } catch (const std::exception &) {
        if (message_)
            message_(QStringLiteral("There was a problem decoding the file ") + fileName
                     + QStringLiteral(". It is possible that the file that is encoded already exists."));
    }
}

void DownloadedFiles::DecryptFileListGPG(const QString &destination, const QString &passPhrase, QStringList &files,
                                         bool keepExisting)
{
    for (QString &file : files) {
        if (QFileInfo(file).size() <= 0) {
            QFile::remove(file);
            continue;
        }
        DecryptFileGPG(destination, passPhrase, file, keepExisting);
    }
}
