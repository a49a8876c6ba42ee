#include "tools/common/PracticeStart.h"

#include "core/data/StartArguments.h"
#include "tools/common/ExitStatus.h"
#include "platform/db/Connection.h"

namespace toolstart {

bool openPractice(const char *tool, const QString &receiver, const QString &dataFolder, TdmQuery &dm,
                  RunValues &values, std::FILE *err, int *exitStatus)
{
    if (exitStatus)
        *exitStatus = toolexit::BadArguments;
    StartArguments::resolve({receiver, dataFolder}, StartArguments::MedisoftRegistry::current(), values);
    // A practice on the server the registry names keeps only its files in the data folder.
    if (!platform::db::Connection::practiceExists(values.dictionaryPath)) {
        std::fprintf(err, "%s: %s holds no practice database (MWDDF.ADD).\n", tool, qPrintable(values.dataFolder));
        return false;
    }
    TdmQuery::Environment environment = TdmQuery::Environment::current();
    environment.chooseClearinghouse = [] { return QString(); };   // nobody to ask
    const TdmQuery::CreateResult created = dm.DataModuleCreate(values, environment);
    for (const QString &message : created.messages)
        std::fprintf(err, "%s: %s\n", tool, qPrintable(message));
    if (!created.usable && created.serverRefused && exitStatus)
        *exitStatus = toolexit::ServerRefused;
    else if (!created.usable && created.filesRefused && exitStatus)
        *exitStatus = toolexit::FilesRefused;
    return created.usable;
}

}  // namespace toolstart
