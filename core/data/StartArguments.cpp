/*
 * Turns the command line, or failing that the registry values, into the first run values. The root
 * data path comes from the registry on both routes; only the receiver code and data folder depend
 * on the arguments. The registry is handed in as a struct, so resolve can work with values from
 * elsewhere.
 */
#include "core/data/StartArguments.h"

#include "core/routines/Corvessa.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"
#include "x12/TextFilters.h"

#include <QFileInfo>

StartArguments::MedisoftRegistry StartArguments::MedisoftRegistry::current()
{
    MedisoftRegistry registry;
    registry.rootDataPath = corvessa::GetMedisoftRootDataPath();
    registry.currentPractice = corvessa::GetMedisoftCurrentPractice();
    // Kept as a function because the name to look up is known only after resolve has checked for
    // the database.
    registry.emcReceiver = [](const QString &name) { return corvessa::ReadEMCReceiverSetting(name); };
    return registry;
}

QString StartArguments::dictionaryPathIn(const QString &dataFolder)
{
    // If the disk holds "mwddf.add" in "C:/Data/", the result is "C:/Data/mwddf.add". An empty
    // folder is not searched and gives the bare file name.
    const QString wanted = QString::fromLatin1(DictionaryFileName);
    const QString found = dataFolder.isEmpty() ? QString() : platform::paths::findEntryIgnoringCase(dataFolder, wanted);
    return dataFolder + (found.isEmpty() ? wanted : found);
}

void StartArguments::resolve(const QStringList &arguments, const MedisoftRegistry &registry, RunValues &values)
{
    values.rootDataPath = corvessa::AddBackslashUpper(registry.rootDataPath);

    // A single argument counts as none: its value is dropped and both settings come from the
    // registry.
    if (arguments.size() < 2) {
        values.dataFolder = corvessa::AddBackslashUpper(registry.currentPractice);
        // The registry lookup uses this fixed spelling, while the existence check uses the
        // spelling found on disk.
        const QString namedPath = values.dataFolder + QString::fromLatin1(DictionaryFileName);
        values.dictionaryPath = dictionaryPathIn(values.dataFolder);
        // The registry names a practice's receiver by its database path; without the database
        // file (or, for a practice on a server, its data folder), by the "Current Practice" text
        // exactly as stored. Its case is kept.
        const bool databaseExists = platform::db::Connection::practiceExists(values.dictionaryPath);
        values.ReceiverCode = registry.emcReceiver
            ? registry.emcReceiver(databaseExists ? namedPath : registry.currentPractice)
            : QString();
        return;
    }

    values.ReceiverCode = arguments.at(0).toUpper();
    values.dataFolder = corvessa::AddBackslashUpper(arguments.at(1));
    values.dictionaryPath = dictionaryPathIn(values.dataFolder);
}

QString StartArguments::notStartedFromMedisoftMessage(const RunValues &values)
{
    return QStringLiteral("This program must be executed from within the Medisoft environment. Datapath: ")
        + values.dictionaryPath + QStringLiteral(" Receiver: ") + values.ReceiverCode;
}
