#include "core/program/ProgramStart.h"

#include "claims/builder/ClaimOptionsFile.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "claims/windows/Tfrm837.h"
#include "claims/windows/TfrmVerificationRpt.h"
#include "core/data/TdmQuery.h"
#include "core/data/TdmWebServices.h"
#include "core/program/RemittanceWiring.h"
#include "core/routines/Corvessa.h"
#include "core/settings/RemoteSupport.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/UpdateOptions.h"
#include "core/windows/TfrmChooseCHouse.h"
#include "core/windows/TfrmHTTP.h"
#include "core/windows/TfrmLogin.h"
#include "core/windows/TfrmMain.h"
#include "core/windows/TfrmOutput.h"
#include "core/windows/TfrmProgress.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/setup/windows/Tfrm835Setup.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/maintenance/ReportsMaintenance.h"
#include "reports/tracker/ClaimTracker.h"
#include "reports/windows/TfrmPostTransmitDB.h"
#include "core/windows/TfrmSetup.h"
#include "core/windows/TfrmSplash.h"
#include "core/windows/TfrmVendorCH.h"
#include "core/windows/UpdateCheck.h"
#include "core/windows/WindowStacking.h"
#include "platform/Prompter.h"
#include "platform/LibraryText.h"
#include "platform/Registry.h"
#include "reports/tracker/windows/TfrmClaimTracking.h"
#include "transmission/road/SendJournal.h"
#include "transmission/windows/SendRoadWiring.h"
#include "transmission/windows/Tfrm837Claims.h"
#include "transmission/windows/TfrmFTPSetup.h"
#include "transmission/windows/TfrmFtp.h"
#include "utilities/Quillonut.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <array>

ProgramStart::ProgramStart(RunValues &values, platform::Prompter &prompter, const platform::Clock &clock)
    : values_(values), prompter_(prompter), clock_(clock)
{
}

ProgramStart::~ProgramStart()
{
    practiceRetry_.reset();
    remittance_.reset();
    while (!created_.empty())
        created_.pop_back();
    sendRoad_.reset();
}

void ProgramStart::createSendRoad()
{
    sendRoad_ = std::make_unique<SendRoadWiring>(values_, prompter_, connectionOptions_, frmMain);
    frmFtp = keep(new TfrmFtp(sendRoad_->ftpServices(frmProgress), frmMain));
    ReportsWindowServices reports(values_, prompter_, frmProgress);
    reports.handoffs.decryptFiles = sendRoad_->decryptHandoff();
    // The tracker records on the reports window's own connection to the reports folder.
    reports.trackerOn = [this](platform::db::Connection &folder) {
        return tracker::trackFileHandoff(folder, values_.ClearinghouseCode,
                                         [this](const QString &message) { prompter_.showMessage(message); });
    };
    reports.clock = &clock_;
    // 835s arriving in the reports index, and those of "Convert Legacy 835s", join the 835 list.
    reports.handoffs.addRemittance = remittanceHandoff(clock_);
    reports.remittanceList = remittanceListHooks(values_.remittanceFolder(), clock_);
    frmPostTransmitDB = keep(new TfrmPostTransmitDB(std::move(reports), frmMain));
    frm837Claims = keep(new Tfrm837Claims(
        Tfrm837Claims::Services{values_, prompter_, clock_, *dmQuery, claimOptions_, connectionOptions_, *frmFtp, frmOutput,
                                frmProgress, sendRoad_->settings(), sendRoad_->dialup(), sendRoad_->encryptor(),
                                [this](const QStringList &filters, const QString &clearinghouse, const QString &kind,
                                       const QString &sequence, bool diagnostic) {
                                    SendRoad::Built built;
                                    built.path = frm837->BuildAnsiFile(filters, clearinghouse, kind, sequence, diagnostic);
                                    built.failed = frm837->FBuildFailed();
                                    return built;
                                },
                                [this](const VerificationReportSetup &setup) { showVerificationReport(setup); },
                                [this](const QString &folder, const QString &eraExport) {
                                    frmPostTransmitDB->ViewReports(folder, eraExport);
                                },
                                sendRoad_->eraExportSetter(),
                                [this] {
                                    if (remittance_)
                                        remittance_->primaryEobs();
                                },
                                sendRoad_->leftoverFiler()},
        frmMain));
}

void ProgramStart::createRemittanceWiring()
{
    remittance_ = std::make_unique<RemittanceWiring>(RemittanceWiring::Parts{
        values_, prompter_, clock_, *dmQuery, frmProgress, frmOutput, claimOptions_, frmMain,
        [this] { showEra835Setup(); }});
    // A new installation gets the ERA support tables shipped beside the program.
    const QString problem = remittance_->copyShippedSupportTables(corvessa::GetAppPath());
    if (!problem.isEmpty())
        prompter_.showMessage(problem);
}

void ProgramStart::showEra835Setup()
{
    // The carriers' options and rules live in the own table folder; made on first use.
    InsuranceOptionsTable(dmQuery->connCorvessa).createMissing();
    EraRuleTables(dmQuery->connCorvessa).createMissing();
    // In front of the 835 Viewer when it is opened from there.
    QWidget *owner = QApplication::activeModalWidget();
    Tfrm835Setup setup({values_, dmQuery->connCorvessa, dmQuery->connDatapath, prompter_}, owner ? owner : frmMain);
    setup.exec();
}

// The verification report of a file just built, with the captions the send road chose for it.
void ProgramStart::showVerificationReport(const VerificationReportSetup &setup)
{
    frmVerificationRpt->QRLabel42 = setup.claimKindLabel;
    frmVerificationRpt->QRLabel58 = setup.claimKindLabel2;
    frmVerificationRpt->npiOnly = setup.npiOnly;
    frmVerificationRpt->QRLabel48 = setup.sequenceLabel;
    frmVerificationRpt->QRLabel68 = setup.sequenceLabel;
    frmVerificationRpt->QuickRep1Title = setup.title;
    frmVerificationRpt->chargeInsurance = setup.chargeInsurance;
    frmVerificationRpt->institutional = setup.institutional;
    frmVerificationRpt->claimFacility = setup.claimFacility;
    frmVerificationRpt->rememberShown();
    if (setup.summary)
        frmVerificationRpt->Show837Summary();
    else
        frmVerificationRpt->Show837();
}

void ProgramStart::createAll()
{
    stacking_ = std::make_unique<WindowStacking>();
    frmMain = keep(new TfrmMain(values_, prompter_));
    // Painted now, while the rest of the start runs.
    // The whole screen also where no window manager maximises it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmMain->setGeometry(screen->availableGeometry());
    frmMain->showMaximized();
    QCoreApplication::processEvents();

    frmLogin = keep(new TfrmLogin(frmMain));
    frmProgress = keep(new TfrmProgress(frmMain));
    frmOutput = keep(new TfrmOutput(prompter_, frmMain));
    frmChooseCHouse = keep(new TfrmChooseCHouse(frmMain));
    createDataModule();
    if (waitingForPractice_) {
        practiceRetry_ = std::make_unique<QTimer>();
        practiceRetry_->setInterval(PracticeRetryInterval);
        QObject::connect(practiceRetry_.get(), &QTimer::timeout, [this] { retryPractice(); });
        practiceRetry_->start();
        return;
    }
    createRest();
}

bool ProgramStart::retryPractice()
{
    if (!waitingForPractice_)
        return true;
    // The lock may be taken again between the look and the creation: then the start waits on.
    if (!TdmQuery::practiceFree(values_))
        return false;
    createDataModule();
    if (waitingForPractice_)
        return false;
    practiceRetry_.reset();
    createRest();
    return true;
}

void ProgramStart::createRest()
{
    const settings::SettingsFiles settingsFiles(values_);
    claimOptions_ = claimoptions::load(settingsFiles);
    connectionOptions_ = ConnectionOptions::load(settingsFiles);
    frm837 = keep(new Tfrm837(Tfrm837::Services{*dmQuery, values_, claimOptions_, clock_, prompter_, frmProgress, frmOutput,
                                                 corvessa::GetVersionString(), BuildSettings::shipped()},
                              frmMain));
    frm837->setLoopWriters(&makeLoopWriters);
    frmFTPSetup = keep(new TfrmFTPSetup(TfrmFTPSetup::Services{values_, prompter_, connectionOptions_, dmQuery, {}, {}}, frmMain));
    frmSetup = keep(new TfrmSetup(
        TfrmSetup::Services{values_, prompter_, clock_, dmQuery->connDatapath.isOpen() ? dmQuery : nullptr,
                            corvessa::GetVersionString(), corvessa::GetAppPath(),
                            RemoteSupport::pageAddress(platform::Registry()),
                            [this](const QUrl &url) { return frmMain->openUrl(url); }},
        frmMain));
    frmVerificationRpt = keep(new TfrmVerificationRpt({*dmQuery, values_, clock_, prompter_}, frmMain));
    frmVendorCH = keep(new TfrmVendorCH(*frmChooseCHouse, prompter_, frmMain));
    if (dmQuery->connDatapath.isOpen())
        frmVendorCH->setReceiver(&dmQuery->connDatapath, values_.ReceiverCode);
    frmVendorCH->setConnectionTypeSetter([this](int type) {
        const QString message = connectionOptions_.chooseType(type, values_.ClearinghouseCode);
        if (!message.isEmpty())
            prompter_.showMessage(message);
    });
    createWebServices();
    frmFTPSetup->setWebServices(dmWebServices);
    frmSetup->setWebServices(dmWebServices);
    frmSplash = keep(new TfrmSplash(frmMain));
    frmHTTP = keep(new TfrmHTTP(frmMain));
    createSendRoad();
    if (activitiesUsable_)
        createRemittanceWiring();

    connectCommands();
    frmMain->setStartupComplete(activitiesUsable_);
}

void ProgramStart::createDataModule()
{
    if (!dmQuery)
        dmQuery = keep(new TdmQuery(clock_));
    TdmQuery::Environment environment = TdmQuery::Environment::current();
    environment.chooseClearinghouse = [this] {
        return frmChooseCHouse->ChooseCHouse() == QDialog::Accepted ? frmChooseCHouse->selectedCode() : QString();
    };
    const TdmQuery::CreateResult result = dmQuery->DataModuleCreate(values_, environment);

    if (!values_.practiceUser.isEmpty())
        frmLogin->setCredentials(values_.practiceUser, values_.practicePassword);
    if (!values_.ClearinghouseCode.isEmpty())
        frmChooseCHouse->selectCode(values_.ClearinghouseCode);
    // Told once that the practice database is in use; the tries after it wait without a word.
    if (!(result.practiceBusy && waitingForPractice_)) {
        for (const QString &message : result.messages)
            prompter_.showMessage(message);
    }
    waitingForPractice_ = result.practiceBusy;
    activitiesUsable_ = result.usable;
    if (dmQuery->connDatapath.isOpen())
        frmMain->setDataModule(dmQuery);
}

void ProgramStart::createWebServices()
{
    TdmWebServices::Services services;
    services.programPath = QCoreApplication::applicationFilePath();
    services.server = UpdateOptions::saved(values_).server();
    dmWebServices = keep(new TdmWebServices(std::move(services)));
}

void ProgramStart::runUpdateCheck(bool silent, bool force)
{
    UpdateCheck check(*dmWebServices, prompter_, frmProgress,
                      [this] { QMetaObject::invokeMethod(frmMain, &QWidget::close, Qt::QueuedConnection); });
    // "Force Update" is never saved: it comes with the request, the other options from the files.
    UpdateOptions options = UpdateOptions::saved(values_);
    options.forceUpdate = force;
    check.CheckUpdates(silent, options);
}

void ProgramStart::runBackupRestore()
{
    // The utilities library takes its texts length-prefixed. The reports window and the 835 Viewer hold
    // their connections only while they are open, so there is nothing to close first.
    using Text = std::array<unsigned char, platform::librarytext::ResultBufferSize>;
    const auto text = [](const QString &value) {
        Text t{};
        platform::librarytext::writeResult(t.data(), value);
        return t;
    };
    const Text reports = text(values_.reportsFolder), root = text(values_.rootDataPath),
               product = text(values_.productFolder), code = text(values_.ClearinghouseCode),
               submitter = text(values_.submitterId);
    dllDoBackupRestore(frmMain, reports.data(), root.data(), product.data(), code.data(), submitter.data());
}

void ProgramStart::connectCommands()
{
    TfrmMain::Targets &targets = frmMain->targets;
    if (activitiesUsable_) {
        frm837->connectCommands(*frmMain);
        frm837Claims->connectCommands(*frmMain);
    }
    frmFTPSetup->connectCommands(*frmMain);
    frmSetup->connectCommands(*frmMain);
    targets.checkForUpdates = [this](bool silent, bool force) { runUpdateCheck(silent, force); };
    targets.startupUpdateCheck = [this] {
        // Whatever happens to the check at start (no network, an unreadable list), the program goes on.
        try {
            if (UpdateOptions::saved(values_).autoUpdate)
                runUpdateCheck(true, false);
        } catch (...) {
        }
    };
    targets.clearinghouseVendor = [this] { frmVendorCH->exec(); };
    if (activitiesUsable_)
        targets.claimTracking = [this](const QString &reportsFolder) {
            openClaimTracker(frmMain, prompter_, clock_, dmQuery->connDatapath, reportsFolder,
                             [this] {
                                 return dmQuery->connCorvessa.isOpen() ? SendJournal::heldNotice(dmQuery->connCorvessa)
                                                                       : QString();
                             });
        };
    if (activitiesUsable_)
        targets.openSavedReport = [this] {
            // The verification report of the last build again, as it was shown after that build; before
            // any build has shown one, with the NPI-only option in force.
            if (!frmVerificationRpt->restoreShown())
                frmVerificationRpt->npiOnly = claimOptions_.npiOnly;
            frmVerificationRpt->Show837();
        };
    if (activitiesUsable_) {
        targets.backupRestore = [this] { runBackupRestore(); };
        targets.fileMaintenance = [this] { RunFileMaintenance(values_.reportsFolder, frmProgress); };
        targets.era835Setup = [this] { showEra835Setup(); };
        targets.viewEra835 = [this](const QString &remittanceFolder, const QString &eraExportFolder) {
            remittance_->viewEra835(remittanceFolder, eraExportFolder);
        };
        targets.primaryEOBs = [this] { remittance_->primaryEobs(); };
    }
    targets.convertEdiReceivers = [this](const QString &dictionaryPath) {
        std::array<unsigned char, platform::librarytext::ResultBufferSize> path{};
        platform::librarytext::writeResult(path.data(), dictionaryPath);
        dllConvertECR(frmMain, path.data());
    };
    targets.about = [this] {
        frmSplash->setVersionText(QStringLiteral("Version: ") + corvessa::GetVersionString());
        frmSplash->exec();
    };
}
