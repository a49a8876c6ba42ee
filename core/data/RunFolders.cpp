#include "core/data/RunFolders.h"

#include "platform/Paths.h"

#include <QDir>

namespace runfolders {

namespace {

const QString kProduct = QStringLiteral("Tessaline/");

}  // namespace

QString submitterFolderName(const RunValues &values)
{
    return values.ClearinghouseCode + QLatin1Char('_') + values.submitterId;
}

void compute(RunValues &values, const QString &appDataFolder, const QString &programFolder)
{
    const QString base = platform::paths::withTrailingSlash(appDataFolder.isEmpty() ? programFolder : appDataFolder);
    const QString submitterFolder = submitterFolderName(values);
    const bool usable = platform::paths::isSafeComponent(submitterFolder);

    values.ownTableFolder = values.dataFolder + kProduct;
    values.localProductFolder = base + kProduct;
    values.workingFolder = usable ? values.localProductFolder + submitterFolder + QLatin1Char('/') : QString();

    values.rootDataPath = platform::paths::withTrailingSlash(values.rootDataPath);
    values.productFolder = values.rootDataPath + kProduct;
    values.reportsFolder = usable ? values.productFolder + submitterFolder + QLatin1Char('/') : QString();
    values.keyRingFolder = values.rootDataPath + QStringLiteral("CorvessaEMC/");
}

QStringList create(const RunValues &values)
{
    QStringList folders{values.ownTableFolder, values.workingFolder, values.localProductFolder,
                        values.productFolder, values.keyRingFolder};
    if (!values.reportsFolder.isEmpty())
        folders << values.reportsFolder << values.eligibilityFolder() << values.remittanceFolder();

    QStringList failures;
    for (const QString &folder : folders) {
        if (folder.isEmpty() || QDir(folder).exists())
            continue;
        if (!QDir().mkpath(folder))
            failures << QStringLiteral("The folder could not be created: ") + folder;
    }
    return failures;
}

}  // namespace runfolders
