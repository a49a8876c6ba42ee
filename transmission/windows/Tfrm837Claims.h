#pragma once

#include "claims/builder/ClaimOptions.h"
#include "core/data/RunValues.h"
#include "transmission/ConnectionOptions.h"
#include "transmission/dispatch/TransmissionDispatch.h"
#include "transmission/road/SendRoad.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;
class SendJournal;
class TdmQuery;
class TfrmFtp;
class TfrmMain;
class TfrmOutput;
class TfrmProgress;

namespace platform {
class Clock;
class Prompter;
}

// "Electronic Claims" (single instance frm837Claims): the claim filters of one 837 file, and the
// buttons that build, check and send it (SendRoad), download the clearinghouse's reports
// (ReceiveOnly) and open the reports window.
class Tfrm837Claims : public QDialog {
    Q_OBJECT

public:
    struct Services {
        const RunValues &run;
        platform::Prompter &prompter;
        const platform::Clock &clock;
        TdmQuery &dm;
        // The Claim Options and connection options in force.
        const ClaimOptions &claimOptions;
        ConnectionOptions &connection;
        TfrmFtp &frmFtp;
        TfrmOutput *frmOutput = nullptr;
        TfrmProgress *frmProgress = nullptr;
        const TransmissionSettings &settings;
        DialupLibrary &dialup;
        ClaimEncryptor &encryptor;
        // The claim build with the Claim Options in force.
        std::function<SendRoad::Built(const QStringList &, const QString &, const QString &, const QString &, bool)> build;
        // The verification report of the last file (may be empty).
        std::function<void(const VerificationReportSetup &)> showVerificationReport;
        // The reports window with the reports folder and the ERA export folder (may be empty).
        std::function<void(const QString &reportsFolder, const QString &eraExportFolder)> viewReports;
        // The reports index's ERA export folder for received 835s (may be empty).
        std::function<void(const QString &folder)> setEraExportFolder;
        // The Secondary EDI Claims List (may be empty).
        std::function<void()> primaryEOB;
        // Files what an earlier download left in the working folder, before each download (may be empty).
        std::function<void()> fileLeftovers;
    };

    explicit Tfrm837Claims(Services services, QWidget *parent = nullptr);
    ~Tfrm837Claims() override;

    // Hands the main window "Send Electronic Claims", "Download Reports" and "View Claim Responses".
    void connectCommands(TfrmMain &frmMain);

    void ClearEdits();
    void EnableButtons(bool enabled);
    void SendClaims(const QString &claimKind);
    void ShowReports();
    bool TransmitClaims(const QString &claimKind, const QString &fileName, int &received);
    void ReceiveOnly();
    // Settles what a send cut short left (an open send record), under the claims turn: at start, and
    // before each send builds anything. Nothing is done while another workstation has the turn.
    void SettleUnfinishedSends();

    // The eleven claim filters as the controls hold them.
    QStringList filters() const;
    // The connection settings and run-wide values of a send or receive, read now.
    DispatchInputs dispatchInputs() const;

    QTabWidget *PageControl1;
    QPushButton *Button1;        // "&Send Claims"
    QPushButton *btnDownload;    // "Download"
    QPushButton *btnViewReports; // "View Reports"
    QPushButton *Button2;        // "&Close"
    QPushButton *Button3;        // "Primary EOB", hidden
    RadioGroup *rgClaimSeq;
    RadioGroup *rgClaimType;
    QLineEdit *edtChartFrm, *edtChartTo, *edtClaimFrm, *edtClaimTo, *edtProviderFrm, *edtProviderTo, *edtCodeFrm,
        *edtCodeTo, *edtBatch;
    QDateEdit *edtDCFrom, *edtDCTo;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QCheckBox *chkSendToCV;
    QCheckBox *cbProduction;
    // How many claims a send that did not finish holds, since when, and how to release them; hidden
    // when none is held.
    QLabel *lblHeld;
    // Shows the held claims in lblHeld as the own tables have them now.
    void showHeldClaims();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void btnDownloadClick();
    void btnViewReportsClick();
    void rgClaimSeqClick();
    void edtClaimToEnter();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    QWidget *createSendPage();
    QWidget *createFiltersPage();
    SendRoad::Steps roadSteps(const std::shared_ptr<SendJournal> &journal);
    std::shared_ptr<SendJournal> makeJournal();
    // A send or receive with no connection type chosen takes the default type.
    void chooseDefaultConnectionType();
    SendRoad::Options roadOptions() const;
    ReceiverLine receiverLine() const;
    QString pick(bool patient);

    Services s_;
    std::unique_ptr<TransmissionDispatch> dispatch_;
    QString currentKind_;   // the claim kind of the send under way
};
