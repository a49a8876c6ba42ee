/*
 * Works out the run's folder paths as text, then makes the missing ones on disk. compute has to
 * run before create, which reads only the finished paths. An unusable submitter folder name
 * travels between the two as empty working and reports folders, and create passes over these.
 */
#include "core/data/RunFolders.h"

#include "platform/GroupFiles.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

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

    // Plain concatenation: dataFolder must already end with "/", as StartArguments::resolve leaves
    // it.
    values.ownTableFolder = values.dataFolder + kProduct;
    values.localProductFolder = base + kProduct;
    values.workingFolder = usable ? values.localProductFolder + submitterFolder + QLatin1Char('/') : QString();

    // Normalised in place first, because the product and key-ring paths below are appended
    // straight to it.
    values.rootDataPath = platform::paths::withTrailingSlash(values.rootDataPath);
    values.productFolder = values.rootDataPath + kProduct;
    values.reportsFolder = usable ? values.productFolder + submitterFolder + QLatin1Char('/') : QString();
    values.keyRingFolder = values.rootDataPath + QStringLiteral("CorvessaEMC/");
}

QStringList create(const RunValues &values)
{
    // The user's own folders, and the practice's, which every clerk of its group works in.
    const QStringList own{values.workingFolder, values.localProductFolder};
    QStringList practice{values.ownTableFolder, values.productFolder, values.keyRingFolder};
    // The two subfolder methods append to reportsFolder. With that empty they would give "835/"
    // and "270/", relative to the current directory.
    if (!values.reportsFolder.isEmpty())
        practice << values.reportsFolder << values.eligibilityFolder() << values.remittanceFolder();

    QStringList failures;
    const auto failed = [&failures](const QString &folder) {
        QString message = QStringLiteral("The folder could not be created: ") + folder;
        // What stops it: the nearest folder above it that exists.
        QString above = QFileInfo(QDir::cleanPath(folder)).absolutePath();
        // With only "D:/Data" present, a failure on "D:/Data/Tessaline/X/" starts at
        // "D:/Data/Tessaline" and climbs to "D:/Data". A root is its own parent, which ends the
        // loop even when the drive does not exist.
        while (!QFileInfo::exists(above) && QFileInfo(above).absolutePath() != above)
            above = QFileInfo(above).absolutePath();
        const QString why = platform::groupfiles::cannotMakeFilesIn(above);
        failures << (why.isEmpty() ? message : message + QStringLiteral(". ") + why);
    };
    // mkpath also makes parents, so the product folder usually exists by its turn; its own entry
    // matters when workingFolder is empty. A failure is noted and the loop goes on, so one run
    // reports them all.
    for (const QString &folder : own) {
        if (!folder.isEmpty() && !QDir(folder).exists() && !QDir().mkpath(folder))
            failed(folder);
    }
    for (const QString &folder : practice) {
        if (!folder.isEmpty() && !QDir(folder).exists() && !platform::groupfiles::makeFolders(folder))
            failed(folder);
    }
    return failures;
}

}  // namespace runfolders
