/*
 * Ties a folder on disk to one remittance and builds, reuses, restamps or deletes the ERA tables
 * in it. prepare and openBuilt both point the caller's connection at the folder and run
 * checkHolder before they use the tables. prepare then either upgrades and restamps the tables it
 * finds or records the holder and imports the 835 file, while openBuilt only reports whether the
 * tables can be used as they are. deleteTables makes the same holder check on a connection of its
 * own. EOBHOLDER is the record these steps share.
 */
#include "remittance/viewer/EobWorkFolder.h"

#include "platform/GroupFiles.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"
#include "remittance/era/Era835.h"
#include "remittance/era/Era835Import.h"
#include "remittance/era/EraCodeLookups.h"
#include "remittance/era/EraCodeRules.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkCarrier.h"
#include "remittance/era/EraWorkFolder.h"
#include "remittance/era/EraWorkReader.h"
#include "remittance/era/EraWorkSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::db::Connection;
using platform::db::Query;

namespace {

const QString HolderTable = QStringLiteral("EOBHOLDER");

// The remittance a work folder holds, recorded before its tables are built.
const platform::db::TableSchema &holderSchema()
{
    // One step creates the table. The same schema object serves recordHolder, which creates the
    // table, and deleteTables, which drops it.
    static const platform::db::TableSchema table{
        QStringLiteral("EOBHOLDER"),
        {
            [](Connection &db) {
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "EOBHOLDER" ("FileName" VARCHAR(200), "InterchangeControl" VARCHAR(9), )"
                    R"("TransactionSetControl" VARCHAR(9), "EOBID" INTEGER))"));
            },
        },
    };
    return table;
}

// "AB12" passes, while "A-1", "A/B" and accented letters fail. An empty text passes too, which is
// the case of no prefix in use.
bool lettersAndDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    }
    return true;
}

// Hands the prefix back unchanged so that the check can sit in the constructor's initializer list,
// where a bad prefix throws before a path is made from it.
QString chartPrefixChecked(const QString &prefix)
{
    if (!lettersAndDigits(prefix))
        throw Era835Error(QStringLiteral("The chart prefix \"%1\" may hold letters and digits only.").arg(prefix));
    return prefix;
}

}  // namespace

// path_ is made from the members, not from the parameters that were moved away. This relies on
// folder835_ and eob_ being declared before path_ in the class.
EobWorkFolder::EobWorkFolder(QString remittanceFolder, EobRow eob, const QString &chartPrefix)
    : folder835_(std::move(remittanceFolder)),
      eob_(std::move(eob)),
      path_(EraWorkFolder(folder835_, eob_.id, chartPrefixChecked(chartPrefix)))
{
}

// The folder without its trailing "/", so that a link is seen as a link.
QString EobWorkFolder::bare() const
{
    return path_.endsWith(QLatin1Char('/')) ? path_.chopped(1) : path_;
}

bool EobWorkFolder::exists() const
{
    // isDir follows links, so a link to a directory counts as existing here; prepare, openBuilt
    // and deleteTables test for links themselves.
    return QFileInfo(bare()).isDir();
}

QStringList EobWorkFolder::foldersOf(const QString &remittanceFolder, int id)
{
    // For ID 17 the filters are "17" and "17-*": 17/ and 17-AB/ are found, 170/ is not. The folder
    // and the name are joined without a separator, so `remittanceFolder` has to end with "/".
    const QString name = QString::number(id);
    QStringList out;
    for (const QString &folder : QDir(remittanceFolder).entryList({name, name + QStringLiteral("-*")},
                                                                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        out << remittanceFolder + folder + QLatin1Char('/');
    return out;
}

std::optional<EobRow> EobWorkFolder::holder(Connection &work)
{
    if (!work.tableExists(HolderTable))
        return std::nullopt;
    Query q(work, QStringLiteral(
                      R"(SELECT "FileName", "InterchangeControl", "TransactionSetControl", "EOBID" FROM "EOBHOLDER")"));
    q.exec();
    // The table can be there without a row when recordHolder stopped between creating the table
    // and committing the row.
    if (!q.next())
        return std::nullopt;
    EobRow held;
    held.fileName = q.text(QStringLiteral("FileName"));
    held.interchangeControl = q.text(QStringLiteral("InterchangeControl"));
    held.transactionSetControl = q.text(QStringLiteral("TransactionSetControl"));
    held.id = q.integer(QStringLiteral("EOBID"));
    return held;
}

// Expects `work` to be open on path_. Three states pass: neither a holder table nor ERA tables, a
// holder table without a row, and a row that agrees in all four fields. Otherwise it throws,
// before the caller has written anything to the tables.
void EobWorkFolder::checkHolder(Connection &work)
{
    if (!work.tableExists(HolderTable)) {
        if (eraworkschema::exist(work))
            throw Era835Error(QStringLiteral("The folder %1 holds working tables that name no remittance. "
                                             "Delete the working tables of this EOB to read it again.").arg(path_));
        return;
    }
    const std::optional<EobRow> held = holder(work);
    if (!held)
        return;
    // One 835 file can carry several transaction sets, so the file name alone does not tell two
    // remittances apart.
    const bool same = held->fileName == eob_.fileName && held->interchangeControl == eob_.interchangeControl
                   && held->transactionSetControl == eob_.transactionSetControl && held->id == eob_.id;
    if (!same)
        throw Era835Error(QStringLiteral("The folder %1 holds the working tables of another remittance (%2, transaction "
                                         "set %3); it is not used for this EOB.")
                              .arg(path_, held->fileName, held->transactionSetControl));
}

// The row is inserted only into an empty table, so a prepare that follows a failed read keeps the
// record already made.
void EobWorkFolder::recordHolder(Connection &work)
{
    platform::db::upgrade(work, holderSchema());
    platform::db::Transaction unit(work);
    Query check(work, QStringLiteral(R"(SELECT "EOBID" FROM "EOBHOLDER")"));
    check.exec();
    if (!check.next()) {
        Query(work, QStringLiteral(
                        R"(INSERT INTO "EOBHOLDER" ("FileName", "InterchangeControl", "TransactionSetControl", "EOBID") )"
                        R"(VALUES (:fil, :isa, :st, :id))"))
            .bind(QStringLiteral(":fil"), eob_.fileName)
            .bind(QStringLiteral(":isa"), eob_.interchangeControl)
            .bind(QStringLiteral(":st"), eob_.transactionSetControl)
            .bind(QStringLiteral(":id"), eob_.id)
            .exec();
    }
    unit.commit();
}

bool EobWorkFolder::prepare(Connection &work, const Sources &sources, ProgressReporter *progress)
{
    // The link test comes first, so that no folders are made through a link.
    if (QFileInfo(bare()).isSymLink() || !platform::groupfiles::makeFolders(path_))
        throw Era835Error(QStringLiteral("Unable to create the folder %1.").arg(path_));
    work.close();
    work.openFolder(path_);
    // Has to come before the upgrade and the restamping, since both write to the tables.
    checkHolder(work);
    if (eraworkschema::exist(work)) {
        eraworkschema::upgrade(work);
        restampCarrier(work, sources, eob_.medisoftInsuranceCode);
        return false;
    }
    // The holder goes in first: should the read fail, the folder still says whose it is and the next
    // command reads the file again.
    recordHolder(work);
    // The control numbers go in with the transaction set first and the interchange second; both
    // are text, so a swap would still compile.
    Era835Import import({work, sources.ownTables, sources.productFolder, sources.practice});
    import.run(folder835_ + eob_.fileName, {eob_.transactionSetControl, eob_.interchangeControl},
               eob_.medisoftInsuranceCode, progress);
    return true;
}

// When the folder is a link or missing, `work` is left as it was. When the tables are missing,
// outdated or carry another insurance code, it is closed, so the caller has to open it again.
bool EobWorkFolder::openBuilt(Connection &work)
{
    const QFileInfo folder(bare());
    if (folder.isSymLink() || !folder.isDir())
        return false;
    work.close();
    work.openFolder(path_);
    checkHolder(work);
    // The tables are read from the file in one transaction: when they are there, they are whole.
    if (eraworkschema::current(work) && !eraworkcarrier::carriesOther(work, eob_.medisoftInsuranceCode))
        return true;
    work.close();
    return false;
}

namespace {

// The remittance's adjustment and remark pairs learnt again under `code`: the carrier's rules, and
// defaults for the pairs it has none for (added to the own tables here).
EraCodePlan relearn(Connection &work, const EobWorkFolder::Sources &sources, const QString &code)
{
    // Stands in for a remittance read from the file: only the code pairs from the working tables
    // are filled in, with the adjustment pairs entered as line adjustments.
    Era835Remittance pairs;
    EraWorkReader era(work);
    for (const EraWorkAdjustmentPair &p : era.adjustmentPairs()) {
        Era835Adjustment a;
        a.groupCode = p.groupCode;
        a.reasonCode = p.reasonCode;
        pairs.lineAdjustments.push_back(a);
    }
    for (const EraWorkRemarkPair &p : era.remarkPairs()) {
        EraRemarkRow r;
        r.qualifier = p.qualifier;
        r.remarkCode = p.remarkCode;
        pairs.remarks.push_back(r);
    }
    EraRuleTables rules(sources.ownTables);
    rules.createMissing();
    EraCodeLookups lookups(sources.productFolder, sources.practice, rules);
    const EraCodePlan plan = EraCodeRules(lookups, code).learn(pairs);
    // Committed before restampCarrier opens its transaction on the working tables, so the added
    // defaults stay even if the restamping then fails.
    platform::db::Transaction own(sources.ownTables);
    rules.add(plan);
    own.commit();
    return plan;
}

}  // namespace

// Returns before any write when no other carrier is found, so prepare can call it each time it
// reuses tables.
bool EobWorkFolder::restampCarrier(Connection &work, const Sources &sources, const QString &code)
{
    if (!eraworkcarrier::carriesOther(work, code))
        return false;
    const EraCodePlan plan = relearn(work, sources, code);
    // The stamp and the flags go in together. If the new code were stored without its flags, the
    // next carriesOther test would find nothing to do and the old carrier's flags would remain.
    platform::db::Transaction unit(work);
    eraworkcarrier::stamp(work, code);
    // Rows are matched by group and reason code alone: a rule for CO and 45 sets the three flags
    // on the ADJCODES rows of that pair, whatever else they hold.
    for (const EraAdjustmentCode &rule : plan.adjustmentCodes) {
        Query(work, QStringLiteral(R"(UPDATE "ADJCODES" SET "Apply" = :apply, "ApplyZeroPayment" = :zero, )"
                                   R"("ApplyReversal" = :rev WHERE "GroupCode" = :grp AND "ReasonCode" = :rsn)"))
            .bind(QStringLiteral(":apply"), rule.apply)
            .bind(QStringLiteral(":zero"), rule.applyZeroPayment)
            .bind(QStringLiteral(":rev"), rule.applyReversal)
            .bind(QStringLiteral(":grp"), rule.groupCode)
            .bind(QStringLiteral(":rsn"), rule.reasonCode)
            .exec();
    }
    unit.commit();
    return true;
}

EobWorkFolder::Deletion EobWorkFolder::deleteTables()
{
    const QFileInfo folder(bare());
    // exists() is false for a link whose target is gone; the second test sends such a link on to
    // the refusal below instead of reporting NoTables.
    if (!folder.exists() && !folder.isSymLink())
        return Deletion::NoTables;
    // Only the remittance's own folder, right under the 835 folder, and never through a link.
    const QString parent = QFileInfo(folder835_).canonicalFilePath();  // without a trailing "/"
    // Both sides are compared as resolved paths. With the 835 folder at /data/835, /data/835/17
    // passes and /data/835/old/17 does not. `parent` is empty when the 835 folder does not exist.
    if (folder.isSymLink() || !folder.isDir() || parent.isEmpty()
        || QFileInfo(folder.canonicalFilePath()).absolutePath() != parent)
        throw Era835Error(QStringLiteral("%1 is not the work folder of this EOB; nothing was deleted.").arg(path_));

    {
        // The connection is confined to this block and closed before the database file is removed,
        // as Windows normally refuses to delete an open file.
        Connection work;
        work.openFolder(path_);
        checkHolder(work);
        eraworkschema::drop(work);
        // The holder is dropped last: if the drop before it fails, the remaining tables still name
        // their remittance and the deletion can be run again.
        platform::db::dropTables(work, holderSchema(), {HolderTable});
        // SchemaVersions does not count as a table left over. Any other table keeps the database
        // file, and with it the folder.
        QStringList left = work.handle().tables();
        left.removeAll(QStringLiteral("SchemaVersions"));
        work.close();
        if (left.isEmpty())
            QFile::remove(path_ + QString::fromLatin1(Connection::FolderDatabaseName));
    }
    // rmdir removes an empty directory only, so other files in it lead to FolderKept.
    return QDir().rmdir(path_) ? Deletion::Deleted : Deletion::FolderKept;
}
