/*
 * Turns a run's folders, codes and file version into the paths of four INI files. The constructor
 * copies what it needs, so later changes to the RunValues do not reach an existing object. path()
 * consults problem() first and gives an empty path for a name that cannot be used; callers test
 * for empty and get the reason from problem().
 */
#include "core/settings/SettingsFiles.h"

#include "platform/FileVersion.h"
#include "platform/Paths.h"

namespace settings {

SettingsFiles::SettingsFiles(const RunValues &run)
    : SettingsFiles(run, platform::fileversion::current())
{
}

SettingsFiles::SettingsFiles(const RunValues &run, const QString &fileVersion)
    : productFolder_(run.productFolder),
      localProductFolder_(run.localProductFolder),
      dataFolder_(run.dataFolder),
      receiverCode_(run.ReceiverCode),
      submitterName_(submitterIniName(run.ClearinghouseCode, run.submitterId, fileVersion)),
      versionDigit_(fileVersion.left(1))
{
}

QString SettingsFiles::submitterIniName(const QString &clearinghouseCode, const QString &submitterId,
                                        const QString &fileVersion)
{
    // Versions "4.2" and "4.9" both end in "_4.ini", so minor updates keep the same file.
    return clearinghouseCode + QLatin1Char('_') + submitterId + QLatin1Char('_') + fileVersion.left(1)
        + QStringLiteral(".ini");
}

QString SettingsFiles::problem(File file) const
{
    switch (file) {
    case File::SubmitterShared:
    case File::SubmitterLocal:
        // The joined name is checked, as it is what path() appends to the folder.
        if (!platform::paths::isSafeComponent(submitterName_))
            return QStringLiteral("The settings file \"%1\" cannot be used: the submitter ID or the "
                                  "clearinghouse code holds a character not allowed in a file name.")
                .arg(submitterName_);
        return {};
    case File::Program:
        return {};
    case File::ReceiverOptions:
        if (!platform::paths::isSafeComponent(receiverCode_ + QStringLiteral(".ini")))
            return QStringLiteral("The settings file of the receiver \"%1\" cannot be used: the receiver "
                                  "code holds a character not allowed in a file name.")
                .arg(receiverCode_);
        return {};
    }
    return {};
}

QString SettingsFiles::path(File file) const
{
    if (!problem(file).isEmpty())
        return {};
    switch (file) {
    case File::SubmitterShared:
        // The folders here and below are joined without a separator, so each must already end with
        // one.
        return productFolder_ + submitterName_;
    case File::SubmitterLocal:
        return localProductFolder_ + submitterName_;
    case File::Program:
        return productFolder_ + QStringLiteral("TSLN_") + versionDigit_ + QStringLiteral(".ini");
    case File::ReceiverOptions:
        return dataFolder_ + receiverCode_ + QStringLiteral(".ini");
    }
    return {};
}

QStringList SettingsFiles::paths() const
{
    // The order must match the File enum, whose number option tables use as the index. A file that
    // cannot be named leaves an empty string, so the others keep their places.
    return {path(File::SubmitterShared), path(File::SubmitterLocal), path(File::Program), path(File::ReceiverOptions)};
}

}  // namespace settings
