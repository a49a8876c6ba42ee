#include "core/data/TdmQuery.h"

#include "core/data/RunFolders.h"
#include "core/data/VerificationTables.h"
#include "core/routines/Corvessa.h"
#include "platform/FolderSwap.h"
#include "platform/Paths.h"
#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "platform/db/FolderSchemas.h"

#include <QDir>
#include <QFileInfo>

using platform::db::Query;

namespace {

const QString kDefaultSubmitterId = QStringLiteral("CORVESSA");
const QString kOldVersionWarning = QStringLiteral("This program will not work properly with this version of Medisoft.");
const QString kPracticeBusy = QStringLiteral(
    "Another workstation or program is using the practice database, so Tessaline cannot read it now. Tessaline "
    "tries again every few seconds and finishes starting as soon as the database is free; if it stays in use, "
    "close the other program and try again.");

// The folders whose tables the program keeps, as far as the start knows them: on a server the tables
// earlier versions kept there under this workstation's paths are taken over at start.
QList<platform::db::folderschemas::FolderToAdopt> knownFolders(const RunValues &values)
{
    QList<platform::db::folderschemas::FolderToAdopt> folders{{values.ownTableFolder, {}}, {values.productFolder, {}}};
    if (values.reportsFolder.isEmpty())
        return folders;
    const QString remittances = values.remittanceFolder();
    folders << platform::db::folderschemas::FolderToAdopt{values.reportsFolder, {}}
            << platform::db::folderschemas::FolderToAdopt{remittances, {}}
            << platform::db::folderschemas::FolderToAdopt{values.eligibilityFolder(), {}};
    // Each remittance's work folder ("<ID>/" or "<ID>-<PREFIX>/" in the 835 folder) belongs with the list
    // whose IDs name it.
    for (const QString &work : QDir(remittances).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        folders << platform::db::folderschemas::FolderToAdopt{remittances + work + QLatin1Char('/'), remittances};
    return folders;
}

}  // namespace

TdmQuery::Environment TdmQuery::Environment::current()
{
    Environment environment;
    const ReceiverPresetSettings presets = ReceiverPresetSettings::shipped();
    environment.identifiers.tmhpProductionInterchangeId = presets.tmhpProductionId;
    environment.identifiers.tmhpTestInterchangeId = presets.tmhpTestId;
    environment.identifiers.p2plinkPhone = presets.p2plinkPhone;
    environment.appDataFolder = platform::shellfolders::appData();
    environment.programFolder = corvessa::GetAppPath();
    environment.passwordSetting = platform::practicelogin::passwordSetting();
    return environment;
}

TdmQuery::TdmQuery(const platform::Clock &clock, QObject *parent)
    : QObject(parent), clock_(clock)
{
    setObjectName(QStringLiteral("dmQuery"));
}

TdmQuery::~TdmQuery() = default;

TdmQuery::CreateResult TdmQuery::DataModuleCreate(RunValues &values, const Environment &environment)
{
    CreateResult result;

    // A practice on a database server (named in the registry) logs in with the practice password.
    const QString password = platform::practicelogin::passwordFor(values.dataFolder, environment.passwordSetting);
    platform::db::Connection::useRegisteredServer(platform::Registry(), password);
    if (platform::db::Connection::practiceExists(values.dictionaryPath)) {
        values.practiceUser = QString::fromLatin1(platform::practicelogin::UserName);
        values.practicePassword = password;
    }

    // The practice database first: without it there is nothing to work for, and no folder is made
    // beside a data folder that holds no practice.
    try {
        connDatapath.openPractice(values.dictionaryPath);
        readReceiverRow(values, ClearinghouseCodeRule(environment.identifiers));
    } catch (const platform::db::Error &error) {
        connDatapath.close();
        result.practiceBusy = error.isBusy();
        result.serverRefused = error.isServerRefused();
        result.filesRefused = error.isFileRefused();
        result.messages << (result.practiceBusy ? kPracticeBusy : error.message());
        return result;
    }

    result.usable = true;
    if (!platform::paths::isSafeComponent(values.ReceiverCode)) {
        result.messages << QStringLiteral("The receiver code \"%1\" cannot be used in a file name.").arg(values.ReceiverCode);
        result.usable = false;
    }
    if (values.ClearinghouseCode.isEmpty())
        chooseClearinghouse(values, environment, result);
    makeFolders(values, environment, result);
    readDataVersion(values, result);
    return result;
}

bool TdmQuery::practiceFree(const RunValues &values)
{
    platform::db::Connection probe;
    try {
        probe.openPractice(values.dictionaryPath);
        probe.execute(probe.engine() == platform::db::Connection::Engine::Postgres ? QStringLiteral("SET lock_timeout = 1")
                                                                                   : QStringLiteral("PRAGMA busy_timeout = 0"));
        ReceiverQueries(probe).qryEDIReceiver(values.ReceiverCode).next();
    } catch (const platform::db::Error &error) {
        // Any other fault is for the data module's creation to tell.
        return !error.isBusy();
    }
    return true;
}

void TdmQuery::readReceiverRow(RunValues &values, const ClearinghouseCodeRule &rule)
{
    Query row = receivers.qryEDIReceiver(values.ReceiverCode);
    const bool found = row.next();
    const QString submitterId = found ? row.text(QStringLiteral("Submitter ID 1")) : QString();
    values.submitterId = submitterId.isEmpty() ? kDefaultSubmitterId : submitterId;
    values.submitterPassword = found ? row.text(QStringLiteral("Submitter Password 1")) : QString();
    values.ClearinghouseCode = found
        ? rule.derive(row.text(QStringLiteral("Extra 1")), row.text(QStringLiteral("Data Phone")))
        : QString();
}

void TdmQuery::chooseClearinghouse(RunValues &values, const Environment &environment, CreateResult &result)
{
    const QString chosen = environment.chooseClearinghouse ? environment.chooseClearinghouse() : QString();
    if (chosen.isEmpty())
        return;
    values.ClearinghouseCode = chosen;
    const ReceiverPresets::Result written = SetupReceiver(chosen, values.ReceiverCode);
    if (!written.error.isEmpty())
        result.messages << written.error;
    if (!written.notice.isEmpty())
        result.messages << written.notice;
}

void TdmQuery::makeFolders(RunValues &values, const Environment &environment, CreateResult &result)
{
    runfolders::compute(values, environment.appDataFolder, environment.programFolder);
    if (values.reportsFolder.isEmpty()) {
        result.messages << QStringLiteral("The submitter ID \"%1\" cannot be used in a folder name.").arg(values.submitterId);
        result.usable = false;
    }
    // A restore of the reports folder cut short by a kill is finished or undone before the folders
    // are made, so that a missing reports folder is put back rather than made again, empty; never
    // while another workstation's restore or backup holds the folder's turn.
    if (!values.reportsFolder.isEmpty()) {
        const QString recovered = platform::folderswap::recoverInTurn(values.reportsFolder);
        if (!recovered.isEmpty())
            result.messages << recovered;
    }
    const QStringList failures = runfolders::create(values);
    if (!failures.isEmpty()) {
        result.messages << failures;
        result.usable = false;
        result.filesRefused = true;
    }
    // On a server, the own tables of each folder are named after its place among these two, the same on
    // every workstation of the practice.
    platform::db::folderschemas::usePracticeFolders(values.dataFolder, values.rootDataPath);
    // Each workstation's last build: kept apart where the workstations' differ, not merged.
    platform::db::folderschemas::setReplaceableTables(verificationtables::tables());
    // The 835 list's payer mappings are found by the payer's identifiers (its carrier index lists a
    // carrier's several payer IDs): a payer one workstation maps to another carrier is a conflict.
    platform::db::folderschemas::setLookupKeys(
        {{QStringLiteral("PAYERIDS"),
          {QStringLiteral("PayerID"), QStringLiteral("PayerSecondID"), QStringLiteral("BPR10"), QStringLiteral("TRN03")}}});
    try {
        connCorvessa.openFolder(values.ownTableFolder);
        result.messages << platform::db::folderschemas::adoptAll(connCorvessa, knownFolders(values));
    } catch (const platform::db::Error &error) {
        result.messages << error.message();
        result.usable = false;
        result.serverRefused = result.serverRefused || error.isServerRefused();
        result.filesRefused = result.filesRefused || error.isFileRefused();
    }
    result.messages << platform::db::folderschemas::takeNotices();
}

void TdmQuery::readDataVersion(RunValues &values, CreateResult &result)
{
    try {
        Query options = receivers.qryOptions();
        values.medisoftDataVersion = options.next() ? options.integer(QStringLiteral("Data Version Number")) : 0;
    } catch (const platform::db::Error &error) {
        result.messages << error.message();
        result.usable = false;
        result.serverRefused = result.serverRefused || error.isServerRefused();
        result.filesRefused = result.filesRefused || error.isFileRefused();
        return;
    }
    if (values.medisoftDataVersion < OldestSupportedDataVersion)
        result.messages << kOldVersionWarning;
}

ReceiverPresets::Result TdmQuery::SetupReceiver(const QString &clearinghouseCode, const QString &receiverCode)
{
    return ReceiverPresets(connDatapath, clearinghouseCode, clock_).SetupReceiver(receiverCode);
}

ReceiverPresets::Result TdmQuery::SetupReceiver5010(const QString &clearinghouseCode, const QString &receiverCode)
{
    return ReceiverPresets(connDatapath, clearinghouseCode, clock_).SetupReceiver5010(receiverCode);
}

bool TdmQuery::CanTransmit(const QString &clearinghouseCode)
{
    if (clearinghouseCode != QLatin1String("MCSI"))
        return true;
    Query last = receivers.qryLastCharge();
    if (!last.next())
        return false;
    const QDate latest = last.date(QStringLiteral("MaxDateFrom"));
    return latest.isValid() && latest <= QDate(2006, 12, 29);
}

void TdmQuery::CloseAllQryTbl()
{
    connDatapath.close();
    connCorvessa.close();
}
