#include "remittance/era/Era835Import.h"

#include "platform/db/FileWriteBack.h"
#include "platform/db/Query.h"
#include "remittance/era/EraCodeLookups.h"
#include "remittance/era/EraCodeRules.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/era/EraWorkTables.h"

#include <QFile>

#include <exception>
#include <future>
#include <optional>

namespace {

// Which of the two connections' work came first when they ran one after the other: its error is the
// one thrown should both fail.
enum class First { Own, Work };

// Runs `own` (work on the own tables' connection) on a thread of its own while `work` runs on the work
// folder's, when they are two connections; one after the other otherwise. Returns once both are done,
// and throws what the one that comes `first` threw, else what the other threw.
template <typename Own, typename Work>
void besideWork(bool twoConnections, First first, const Own &own, const Work &work)
{
    if (!twoConnections) {
        if (first == First::Own)
            own();
        work();
        if (first == First::Work)
            own();
        return;
    }
    std::future<void> aside = std::async(std::launch::async, own);
    std::exception_ptr workFailed;
    try {
        work();
    } catch (...) {
        workFailed = std::current_exception();
    }
    aside.wait();
    if (workFailed && first == First::Work)
        std::rethrow_exception(workFailed);
    aside.get();
    if (workFailed)
        std::rethrow_exception(workFailed);
}

}  // namespace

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

    // The own tables and the work folder are two connections: what each needs before the read and
    // after it runs on both at once (see besideWork).
    const bool twoConnections = &own_ != &work_;
    EraRuleTables rules(own_);

    // The remittance is read a batch of rows at a time and written as it is read, all in one transaction:
    // a damaged file or a failed write leaves no working table behind. Each batch is made into the bulk
    // inserts' rows here, while its texts are still at hand, and the statements run on a thread of their
    // own while the next batch is read (COPY always on a server; on SQLite unless a connection the codes
    // are looked up through is the one written to); they are done before the transaction ends.
    std::optional<platform::db::Transaction> work;
    // A server builds the indexes once the rows are in. SQLite keeps them up as the rows go in, on the
    // statements' thread: the rows come in their keys' order, so each entry goes at an index's end, which
    // costs less than sorting them all afterwards while nothing else runs.
    const bool indexesLast = work_.engine() == platform::db::Connection::Engine::Postgres;
    besideWork(twoConnections, First::Own, [&rules] { rules.createMissing(); }, [&] {
        work.emplace(work_);
        if (indexesLast)
            eraworkschema::createForLoad(work_);
        else
            eraworkschema::create(work_);
    });
    std::optional<EraCodeLookups> lookups;
    if (!sources_)
        lookups.emplace(*product_, *practice_, rules);
    EraCodeRules codes(sources_ ? *sources_ : *lookups, insuranceCode);
    const bool writeAside = &own_ != &work_ && product_ != &work_ && practice_ != &work_;
    EraWorkTables tables(work_, insuranceCode, writeAside);
    // The disk takes the file's pages as they come, so that the commit waits for few of them.
    platform::db::FileWriteBack writeBack(work_);
    Era835Reader::read(text, which, [&](Era835Remittance &batch) {
        codes.learnBatch(batch);
        if (observe)
            observe(batch);
        tables.add(batch);
        writeBack.step();
    }, progress);
    tables.finish(codes.plan());

    // The default rules are committed first: should the working tables then fail to commit, the
    // rules are still right for the next read.
    besideWork(twoConnections, First::Work, [&] {
        std::optional<platform::db::Transaction> own;
        if (twoConnections)
            own.emplace(own_);
        rules.add(codes.plan());
        if (own)
            own->commit();
    }, [&] {
        if (indexesLast)
            eraworkschema::createIndexes(work_);
    });
    work->commit();
}
