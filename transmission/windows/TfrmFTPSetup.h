#pragma once

#include "core/data/RunValues.h"
#include "transmission/ConnectionOptions.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;
class TdmQuery;
class TdmWebServices;
class TfrmMain;

namespace platform {
class Prompter;
}

// "Connection Setup" (single instance frmFTPSetup): edits the connection options (how claims travel
// to the clearinghouse, the FTP switches, the OpenPGP key IDs and the enciphered pass phrase of the
// practice's own key). It shows the options in force, and Save stores what it shows and puts it in
// force; Cancel takes the stored options again.
class TfrmFTPSetup : public QDialog {
    Q_OBJECT

public:
    struct Services {
        const RunValues &run;
        platform::Prompter &prompter;
        // The options in force, which the send and receive roads read.
        ConnectionOptions &options;
        // The practice row for "Request SFTP"; null or closed leaves that button disabled.
        TdmQuery *dm = nullptr;
        // Whether the FTP component can be used; empty: the transfer client built into the program
        // serves every FTP kind.
        std::function<bool()> ftpReady;
        // Installs the FTP component (true when it is then set up; throws with the message of a
        // failure); empty: there is nothing to install and "Setup FTP" stays disabled.
        std::function<bool()> installFtp;
    };

    // FormCreate: shows the options in force.
    explicit TfrmFTPSetup(Services services, QWidget *parent = nullptr);

    // Hands the main window its "Connection" command: this window, shown modally.
    void connectCommands(TfrmMain &frmMain);
    // The web service that "Request SFTP" posts to (created after this window).
    void setWebServices(TdmWebServices *webServices);

    // Sets Enabled of every push button that has something to do.
    void EnableButtons(bool enabled);

    // The options as the controls hold them.
    ConnectionOptions editedOptions() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;   // "Connection Type"
    QWidget *TabSheet2;   // "PGP Setup"
    QWidget *TabSheet3;   // "Modem"

    RadioGroup *rgConnectType;
    QCheckBox *chkPassiveFTP;
    QCheckBox *cbNoDownload;
    QPushButton *btnSetupFTP;
    QPushButton *Button7;   // "Request SFTP"

    QLineEdit *edtgpgReceiver;
    QLabel *lblRecKeyID;
    QPushButton *SpeedButton5;
    QLineEdit *edtgpgSender;
    QLabel *lblSndKeyID;
    QPushButton *SpeedButton6;
    QLineEdit *edtPwd1;
    QLineEdit *edtPwd2;
    QLineEdit *edtP;
    QPushButton *Button1;   // "Password?"
    QPushButton *btnSavePwd;
    QPushButton *btnKeyManager;
    QPushButton *Button4;   // "Send Public Key", never shown

    QPushButton *Button6;   // "Clear Last Modem"

    QPushButton *btnSave;
    QPushButton *btnCancel;

public slots:
    void rgConnectTypeClick();
    void btnSetupFTPClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnSavePwdClick();
    void Button1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void btnKeyManagerClick();
    void Button5Click();
    void Button6Click();

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    void reject() override;                        // Escape is "&Cancel"

private:
    void createControls();
    QWidget *createConnectionPage();
    QWidget *createPgpPage();
    QWidget *createModemPage();
    QPushButton *addButton(QWidget *owner, const char *name, const QString &caption, void (TfrmFTPSetup::*handler)());
    void showOptions(const ConnectionOptions &options);
    bool ftpReady() const;

    Services s_;
    TdmWebServices *webServices_ = nullptr;
    // The buttons whose work is there; EnableButtons leaves the others disabled.
    std::vector<QPushButton *> working_;
};
