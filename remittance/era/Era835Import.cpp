#include "remittance/era/Era835Import.h"

#include "platform/db/Query.h"
#include "remittance/era/EraCodeLookups.h"
#include "remittance/era/EraCodeRules.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/era/EraWorkTables.h"

#include <QFile>

#include <optional>

void Era835Import::run(const QString &filePath, const Era835Reader::Selection &which, const QString &insuranceCode,
                       ProgressReporter *progress)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Era835Error(QStringLiteral("Unable to read the 835 file %1: %2").arg(filePath, file.errorString()));
    const QByteArray text = file.readAll();
    file.close();

    if (eraworkschema::exist(c_.workFolder))
        throw Era835Error(QStringLiteral("The working tables of this EOB already exist."));

    Era835Remittance remittance = Era835Reader::read(text, which, progress);

    EraRuleTables rules(c_.ownTables);
    rules.createMissing();
    EraCodeLookups lookups(c_.productFolder, c_.practice, rules);
    const EraCodePlan plan = EraCodeRules(lookups, insuranceCode).learn(remittance);

    platform::db::Transaction work(c_.workFolder);
    eraworkschema::create(c_.workFolder);
    EraWorkTables(c_.workFolder).write(remittance, plan, insuranceCode);
    // The default rules are committed first: should the working tables then fail to commit, the
    // rules are still right for the next read.
    std::optional<platform::db::Transaction> own;
    if (&c_.ownTables != &c_.workFolder)
        own.emplace(c_.ownTables);
    rules.add(plan);
    if (own)
        own->commit();
    work.commit();
}
