#include "core/windows/UpdateCheck.h"

#include "core/data/TdmWebServices.h"
#include "platform/Prompter.h"

#include <QFileInfo>

UpdateCheck::UpdateCheck(TdmWebServices &webServices, platform::Prompter &prompter, ProgressReporter *progress,
                         std::function<void()> requestEnd)
    : web_(webServices), prompter_(prompter), progress_(progress), requestEnd_(std::move(requestEnd))
{
}

void UpdateCheck::showNotice(const QString &notice)
{
    if (!notice.isEmpty())
        prompter_.showMessage(notice);
}

bool UpdateCheck::CheckUpdates(bool silent, const UpdateOptions &options)
{
    const QString updaterName = QString::fromLatin1(TdmWebServices::UpdaterName);
    // The updater must be there, and current, before it may be needed.
    if (!QFileInfo::exists(web_.updaterPath()))
        web_.DownloadUpdate(updaterName, options.useProxy, progress_);
    const TdmWebServices::Availability updater = web_.UpdateAvailable(web_.updaterPath());
    showNotice(updater.notice);
    if (updater.newer)
        web_.DownloadUpdate(updaterName, options.useProxy, progress_, updater.listedVersion);

    bool offered = options.forceUpdate;
    if (!offered) {
        const TdmWebServices::Availability program = web_.UpdateAvailable(QString());
        showNotice(program.notice);
        offered = program.newer;
    }
    if (!offered) {
        if (!silent)
            prompter_.showMessage(QStringLiteral("There are no major updates available at this time."));
        return false;
    }
    if (!options.forceUpdate
        && !prompter_.askYesNo(QStringLiteral(
            "An update is available for this program. Would you like to exit this program and download the update?")))
        return false;
    web_.StartUpdater();
    if (requestEnd_)
        requestEnd_();
    return true;
}
