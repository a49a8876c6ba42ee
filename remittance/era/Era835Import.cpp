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
    run(text, which, insuranceCode, progress);
}

void Era835Import::run(const QByteArray &text, const Era835Reader::Selection &which, const QString &insuranceCode,
                       ProgressReporter *progress, const Era835Reader::BatchConsumer &observe)
{
    if (eraworkschema::exist(work_))
        throw Era835Error(QStringLiteral("The working tables of this EOB already exist."));

    EraRuleTables rules(own_);
    rules.createMissing();
    std::optional<EraCodeLookups> lookups;
    if (!sources_)
        lookups.emplace(*product_, *practice_, rules);
    EraCodeRules codes(sources_ ? *sources_ : *lookups, insuranceCode);

    // The remittance is read a batch of rows at a time and written as it is read, all in one transaction:
    // a damaged file or a failed write leaves no working table behind.
    platform::db::Transaction work(work_);
    eraworkschema::createForLoad(work_);
    EraWorkTables tables(work_, insuranceCode);
    Era835Reader::read(text, which, [&](Era835Remittance &batch) {
        codes.learnBatch(batch);
        tables.add(batch);
        if (observe)
            observe(batch);
    }, progress);
    tables.finish(codes.plan());
    eraworkschema::createIndexes(work_);

    // The default rules are committed first: should the working tables then fail to commit, the
    // rules are still right for the next read.
    std::optional<platform::db::Transaction> own;
    if (&own_ != &work_)
        own.emplace(own_);
    rules.add(codes.plan());
    if (own)
        own->commit();
    work.commit();
}
