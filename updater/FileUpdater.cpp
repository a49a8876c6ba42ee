#include "updater/FileUpdater.h"

#include "platform/Paths.h"
#include "platform/ProgramFile.h"

#include <QDir>
#include <QFile>

FileUpdater::FileUpdater(QString updaterFolder, platform::transfer::HttpClient::Options options)
    : folder_(platform::paths::withTrailingSlash(updaterFolder)), options_(std::move(options))
{
}

QString FileUpdater::targetName(const QString &address)
{
    return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

FileUpdater::Report FileUpdater::run(const QString &address)
{
    const QString name = targetName(address);
    // The name comes from the address: it must stay one file beside the updater.
    if (!platform::paths::isSafeComponent(name))
        return {Outcome::DownloadFailed, QStringLiteral("The address %1 names no file that can be updated.").arg(address)};
    if (!QDir().mkpath(downloadFolder()))
        return {Outcome::DownloadFailed, QStringLiteral("The folder %1 could not be created.").arg(downloadFolder())};

    const QString download = downloadFolder() + name;
    const platform::transfer::Result fetched = platform::transfer::HttpClient(options_).getToFile(address, download);
    if (!fetched.ok)
        return {Outcome::DownloadFailed, fetched.error};
    // Whatever came with a 200 (a web page, a file cut short, another program) is checked before it
    // may take the program's place; a refused download is not kept.
    if (const QString refusal = platform::programfile::refusal(download, name); !refusal.isEmpty()) {
        QFile::remove(download);
        return {Outcome::Refused, refusal + QLatin1Char(' ') + name + QStringLiteral(" was not updated.")};
    }

    // A file that cannot be replaced keeps its old version; the download waits in "temp".
    if (!platform::paths::replaceFileKeepingMode(download, folder_ + name))
        return {Outcome::NotReplaced, name + QStringLiteral(" was not updated. The file may have been in use.")};
    return {Outcome::Replaced, QString()};
}
