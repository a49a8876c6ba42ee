#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/Era835.h"
#include "remittance/era/EraCodeRules.h"

#include <QString>

#include <memory>

namespace platform::db {
class OrderedWorker;
}

// Writes one remittance into the ERA working tables of its work folder (eraworkschema). Every claim,
// line and line adjustment starts "Can not be posted" with no reason, lines and line adjustments are
// not yet marked to apply, and each amount to apply is the amount remitted; the review decides later.
// `insuranceCode` is the practice's insurance carrier chosen for the remittance.
//
// The rows go in through one prepared statement per table that inserts many rows at a time; a remittance
// read in batches is written batch by batch (add) and finished with its rules (finish).
class EraWorkTables {
public:
    // `aside`: on SQLite the statements run on a thread of their own while the caller makes the next
    // rows (the caller then runs nothing else on the folder's connection between add() and finish()).
    EraWorkTables(platform::db::Connection &folder, QString insuranceCode, bool aside = false);
    ~EraWorkTables();
    EraWorkTables(const EraWorkTables &) = delete;
    EraWorkTables &operator=(const EraWorkTables &) = delete;

    // Inserts the rows of a batch (some may wait for the next statement); the caller holds the
    // transaction. Throws platform::db::Error.
    void add(const Era835Remittance &batch);
    // Inserts every row still waiting, then the remittance's adjustment and remark rules.
    void finish(const EraCodePlan &codes);

    // The whole remittance at once: add, then finish.
    void write(const Era835Remittance &remittance, const EraCodePlan &codes);

private:
    struct Inserters;
    platform::db::Connection &folder_;
    QString insurance_;
    std::shared_ptr<platform::db::OrderedWorker> worker_;
    std::unique_ptr<Inserters> inserters_;
};
