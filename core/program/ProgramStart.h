#pragma once

#include "claims/builder/ClaimOptions.h"
#include "core/data/RunValues.h"
#include "transmission/ConnectionOptions.h"

#include <QObject>

#include <memory>
#include <vector>

struct VerificationReportSetup;

class TdmQuery;
class TdmWebServices;
class TfrmChooseCHouse;
class TfrmLogin;
class TfrmMain;
class TfrmOutput;
class TfrmProgress;
class TfrmSplash;
class TfrmVendorCH;
class TfrmHTTP;
class Tfrm837;
class TfrmFTPSetup;
class TfrmSetup;
class TfrmVerificationRpt;
class TfrmFtp;
class Tfrm837Claims;
class TfrmPostTransmitDB;
class SendRoadWiring;
class RemittanceWiring;
class WindowStacking;
class QTimer;

namespace platform {
class Clock;
class Prompter;
}

// The program block (the one place that knows every subsystem's windows): creates every window and
// data module once, in the fixed creation order (later windows read the run-wide values), loads the
// options in force and hands them to the windows that edit and read them, hands the main window the
// operations its commands run, and destroys them all in the reverse order.
class ProgramStart {
public:
    ProgramStart(RunValues &values, platform::Prompter &prompter, const platform::Clock &clock);
    ~ProgramStart();
    ProgramStart(const ProgramStart &) = delete;
    ProgramStart &operator=(const ProgramStart &) = delete;

    // Creates the main window (shown maximised at once), then the rest in order; the data module's
    // creation fills the run-wide values and its messages are shown. Ends by telling the main
    // window that start-up is complete. When another workstation or program holds the practice
    // database locked, the start says so and waits: every few seconds it tries again
    // (retryPractice), and once the database is free it creates the rest.
    void createAll();
    // The start waiting for the practice database goes on when the database can be read now: true
    // once the rest is created. Does not wait for the lock.
    bool retryPractice();
    bool waitsForPractice() const { return waitingForPractice_; }

    // How often a start waiting for the practice database tries again.
    static constexpr int PracticeRetryInterval = 3000;

    TfrmMain *frmMain = nullptr;
    TfrmLogin *frmLogin = nullptr;
    TfrmProgress *frmProgress = nullptr;
    TfrmOutput *frmOutput = nullptr;
    TfrmChooseCHouse *frmChooseCHouse = nullptr;
    TdmQuery *dmQuery = nullptr;
    Tfrm837 *frm837 = nullptr;
    TfrmFTPSetup *frmFTPSetup = nullptr;
    TfrmSetup *frmSetup = nullptr;
    TfrmVerificationRpt *frmVerificationRpt = nullptr;
    TfrmVendorCH *frmVendorCH = nullptr;
    TdmWebServices *dmWebServices = nullptr;
    TfrmSplash *frmSplash = nullptr;
    TfrmHTTP *frmHTTP = nullptr;
    TfrmFtp *frmFtp = nullptr;
    Tfrm837Claims *frm837Claims = nullptr;
    TfrmPostTransmitDB *frmPostTransmitDB = nullptr;

private:
    template <typename T>
    T *keep(T *object)
    {
        created_.emplace_back(object);
        return object;
    }
    void createDataModule();
    // The windows and modules after the data module, in order, to the end of the start.
    void createRest();
    void createWebServices();
    // The update check, silent at start or not, forced by Program Setup's "Force Update" or not; the
    // end of the program is requested when it starts the updater.
    void runUpdateCheck(bool silent, bool force);
    void connectCommands();
    void runBackupRestore();
    void createSendRoad();
    void showVerificationReport(const VerificationReportSetup &setup);
    // "ERA 835 Setup" (the main window's and the 835 Viewer's command).
    void showEra835Setup();
    void createRemittanceWiring();

    RunValues &values_;
    platform::Prompter &prompter_;
    const platform::Clock &clock_;
    bool activitiesUsable_ = false;
    // The practice database was locked when the data module was created: the rest waits for it.
    bool waitingForPractice_ = false;
    std::unique_ptr<QTimer> practiceRetry_;
    // The options in force: loaded once the data module named the run's settings files, edited and
    // saved by Claim Options and Connection Setup, read by the send road and the remittance windows.
    ClaimOptions claimOptions_;
    ConnectionOptions connectionOptions_;
    // Everything created, in creation order; destroyed from the back.
    std::vector<std::unique_ptr<QObject>> created_;
    // The reports index, settings and library services the send road uses.
    std::unique_ptr<SendRoadWiring> sendRoad_;
    // The 835 Viewer and the EOB entry windows with what they use of the other windows.
    std::unique_ptr<RemittanceWiring> remittance_;
    // Keeps the windows opened from a modal window in front of it, while the program runs.
    std::unique_ptr<WindowStacking> stacking_;
};
