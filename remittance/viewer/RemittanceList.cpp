/*
 * Serves the 835 list with its carrier codes, work folders, archive marks and file copies, across
 * the list, the own tables and the practice's carriers. open comes before the methods that use the
 * list or the own tables, since it creates what they query. chooseInsurance remembers a code for
 * the payer, and findInsurance gives it to later remittances of that payer that have none. Paths
 * to the stored files are built from folder835_.
 */
#include "remittance/viewer/RemittanceList.h"

#include "platform/Paths.h"
#include "platform/StoredFiles.h"
#include "platform/db/Query.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkReader.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/viewer/PayerIdsStore.h"
#include "remittance/viewer/RemittanceFiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::db::Query;

// folder835_ is made from reportsFolder_, so the class must declare reportsFolder_ first: members
// are initialised in the order of their declaration. An empty reports folder gives an empty
// folder835_ and not the relative "835/", and open refuses it.
RemittanceList::RemittanceList(Connections connections, QString reportsFolder)
    : c_(connections),
      reportsFolder_(platform::paths::withTrailingSlash(reportsFolder)),
      folder835_(reportsFolder_.isEmpty() ? QString() : reportsFolder_ + QStringLiteral("835/")),
      eobs_(connections.eobs)
{
}

void RemittanceList::open()
{
    // Never a folder relative to wherever the program was started.
    if (folder835_.isEmpty() || QDir::isRelativePath(folder835_))
        throw platform::db::Error(QStringLiteral("The reports folder of this submitter is not known, so the 835 list cannot be opened."));
    // A list connection that is open already is used as it is; the tables are seen to either way.
    if (!c_.eobs.isOpen())
        RemittanceFiler::openList(c_.eobs, folder835_);
    eobs_.createMissing();
    PayerIdsStore(c_.ownTables).createMissing();
    InsuranceOptionsTable(c_.ownTables).createMissing();
    EraRuleTables(c_.ownTables).createMissing();
}

QString RemittanceList::findInsurance(EobRow &eob)
{
    // The row's own code wins, so choosing another carrier for the payer later does not change
    // rows that have one.
    if (!eob.medisoftInsuranceCode.isEmpty())
        return eob.medisoftInsuranceCode;
    // The code found is written to the list and to `eob` alike, so the caller's copy matches the
    // stored row and the next call returns at once.
    if (const auto code = PayerIdsStore(c_.ownTables).carrierFor(eob); code && !code->isEmpty()) {
        eobs_.setInsuranceCode(eob.id, *code);
        eob.medisoftInsuranceCode = *code;
    }
    return eob.medisoftInsuranceCode;
}

void RemittanceList::chooseInsurance(EobRow &eob, const QString &code)
{
    eobs_.setInsuranceCode(eob.id, code);
    eob.medisoftInsuranceCode = code;
    // Clearing the code concerns this row only. What is remembered for the payer stays, and
    // findInsurance may fill the row from it again.
    if (code.isEmpty())
        return;
    PayerIdsStore(c_.ownTables).remember(eob, code);
    saveInsuranceDef(code);
}

bool RemittanceList::carrierExists(const QString &code)
{
    Query q(c_.practice, QStringLiteral(R"(SELECT "Code" FROM "MWINS" WHERE "Code" = :code)"));
    q.bind(QStringLiteral(":code"), code).exec();
    return q.next();
}

QStringList RemittanceList::carriersWithPayerId(const QString &payerId, int dataVersion)
{
    QStringList codes;
    // An empty ID would match the carriers whose own payer ID is empty.
    if (payerId.isEmpty())
        return codes;
    // The column depends on the practice's data version: 26 is searched by "EMC Payor Number", 27
    // by "PrimaryClaimsPayerID".
    Query q(c_.practice, dataVersion >= 27
                             ? QStringLiteral(R"(SELECT "Code" FROM "MWINS" WHERE "PrimaryClaimsPayerID" = :id ORDER BY "Code")")
                             : QStringLiteral(R"(SELECT "Code" FROM "MWINS" WHERE "EMC Payor Number" = :id ORDER BY "Code")"));
    q.bind(QStringLiteral(":id"), payerId).exec();
    while (q.next())
        codes << q.text(QStringLiteral("Code"));
    return codes;
}

std::vector<RemittanceList::Carrier> RemittanceList::carriers()
{
    Query q(c_.practice, QStringLiteral(R"(SELECT "Code", "Name", "Street 1", "Street 2", "City", "State", "Zip Code" )"
                                        R"(FROM "MWINS" ORDER BY "Code")"));
    q.exec();
    std::vector<Carrier> out;
    // Carrier is filled by position with values that are all text, so two swapped ones would still
    // compile.
    while (q.next())
        out.push_back({q.text(QStringLiteral("Code")), q.text(QStringLiteral("Name")), q.text(QStringLiteral("Street 1")),
                       q.text(QStringLiteral("Street 2")), q.text(QStringLiteral("City")), q.text(QStringLiteral("State")),
                       q.text(QStringLiteral("Zip Code"))});
    return out;
}

void RemittanceList::saveInsuranceDef(const QString &code)
{
    InsuranceOptionsTable(c_.ownTables).ensure(code);
}

EobWorkFolder RemittanceList::workFolder(const EobRow &eob, const Options &options) const
{
    // prepareWork and openBuiltWork both get their folder here, so the same row and options lead
    // both to the same one. An unused chart prefix is passed as empty.
    return EobWorkFolder(folder835_, eob, options.useChartPrefix ? options.chartPrefix : QString());
}

bool RemittanceList::prepareWork(const EobRow &eob, const Options &options, platform::db::Connection &work,
                                 ProgressReporter *progress)
{
    EobWorkFolder folder = workFolder(eob, options);
    return folder.prepare(work, {c_.ownTables, c_.productFolder, c_.practice}, progress);
}

bool RemittanceList::openBuiltWork(const EobRow &eob, const Options &options, platform::db::Connection &work)
{
    return workFolder(eob, options).openBuilt(work);
}

QDate RemittanceList::postingDate(const EobRow &eob, const Options &options, const QDate &today)
{
    // With the option on, a payment dated May 3 and opened on May 10 is posted under May 3,
    // otherwise under May 10. For a set without a readable date, paymentDate holds the day it
    // arrived, and that day is used.
    return options.adjudicationDateAsDefault && eob.paymentDate.isValid() ? eob.paymentDate : today;
}

int RemittanceList::claimCount(platform::db::Connection &work, ClaimFilter filter)
{
    if (filter == ClaimFilter::All)
        return EraWorkReader(work).claimCount();
    // Whatever is neither All nor Denied counts as "22", so a new ClaimFilter value needs its own
    // case here.
    return EraWorkReader(work).claimCount(filter == ClaimFilter::Denied ? QStringLiteral("4") : QStringLiteral("22"));
}

void RemittanceList::setArchived(const std::vector<int> &ids, bool archived)
{
    // One transaction for the whole selection, so that its rows change together or not at all.
    platform::db::Transaction unit(c_.eobs);
    for (int id : ids)
        eobs_.setFlag(id, EobsStore::Flag::Archived, archived);
    unit.commit();
}

bool RemittanceList::copyFile(const EobRow &eob, const QString &target, QString *error) const
{
    const QFileInfo info(target);
    const platform::storedfiles::Stored stored =
        platform::storedfiles::storeCopy(folder835_ + eob.fileName, info.absolutePath(), info.fileName(), false);
    // A store can succeed without writing because the file was there before; here that is a
    // failure too. `error` is written without a check, so it must not be null.
    if (!stored.ok() || stored.alreadyThere) {
        *error = stored.ok() ? QStringLiteral("%1 already exists.").arg(target) : stored.error;
        return false;
    }
    return true;
}

QString RemittanceList::exportFile(const EobRow &eob, const QString &exportFolder) const
{
    const QString folder = platform::paths::withTrailingSlash(exportFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("Directory does not exists, ") + exportFolder;
    const QString source = folder835_ + eob.fileName;
    // Asked before the copy, so that a missing 835 is told with its full path.
    if (!QFileInfo::exists(source))
        return QStringLiteral("Could not find ") + source;
    QString error;
    copyFile(eob, folder + eob.fileName, &error);   // an existing file is kept, without a word
    return QString();
}
