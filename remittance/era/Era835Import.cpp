#include "remittance/era/Era835Import.h"

#include "platform/db/FileWriteBack.h"
#include "platform/db/Query.h"
#include "remittance/era/EraBatchWriter.h"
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
    // a damaged file or a failed write leaves no working table behind. The batches are written on a
    // thread of their own while the next are read, unless a connection the codes are looked up through
    // is the one written to; the writer is done before the transaction ends either way.
    platform::db::Transaction work(work_);
    // A server builds the indexes once the rows are in. SQLite keeps them up as the rows go in, on the
    // writer's thread: the rows come in their keys' order, so each entry goes at an index's end, which
    // costs less than sorting them all afterwards while nothing else runs.
    const bool indexesLast = work_.engine() == platform::db::Connection::Engine::Postgres;
    if (indexesLast)
        eraworkschema::createForLoad(work_);
    else
        eraworkschema::create(work_);
    EraWorkTables tables(work_, insuranceCode);
    // The disk takes the file's pages as they come, so that the commit waits for few of them.
    platform::db::FileWriteBack writeBack(work_);
    const bool writeAside = &own_ != &work_ && product_ != &work_ && practice_ != &work_;
    EraBatchWriter writer([&tables, &writeBack](const Era835Remittance &batch) {
        tables.add(batch);
        writeBack.step();
    }, writeAside);
    Era835Reader::read(text, which, [&](Era835Remittance &batch) {
        codes.learnBatch(batch);
        if (observe)
            observe(batch);
        writer.add(batch);
    }, progress);
    writer.finish();
    tables.finish(codes.plan());
    if (indexesLast)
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
