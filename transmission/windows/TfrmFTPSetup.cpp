/*
 * Edits how files are transmitted and which PGP keys and passphrase are used. showOptions copies
 * s_.options, the options in force, into the controls, and editedOptions reads the controls back.
 * Save writes the edited options to the settings files before they come into force, while Cancel
 * reloads them from there. The passphrase has its own path: btnSavePwdClick enciphers it and saves
 * it at once, and the hidden edtP carries the stored form. A change of connection type goes
 * through ConnectionTypeRule, which may replace the choice.
 */
#include "transmission/windows/TfrmFTPSetup.h"

#include "core/data/TdmQuery.h"
#include "core/data/TdmWebServices.h"
#include "core/routines/Corvessa.h"
#include "core/settings/SettingsFiles.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmMain.h"
#include "platform/LibraryText.h"
#include "platform/Prompter.h"
#include "transmission/ConnectionTypeRule.h"
#include "transmission/windows/KeyLibrary.h"
#include "transmission/windows/PassPhraseCipher.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const char *const WindowName = "frmFTPSetup";

// Returns the control it was given, with its own type, so that creating, naming and assigning fit
// in one expression.
template <typename T>
T *named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The user cannot type here; the text comes from showOptions or from the key picker next to the
// field.
QLineEdit *readOnlyEdit(const char *name, const QString &hint)
{
    auto *edit = named(new QLineEdit, name);
    edit->setReadOnly(true);
    edit->setToolTip(hint);
    return edit;
}

QLineEdit *maskedEdit(const char *name)
{
    auto *edit = named(new QLineEdit, name);
    edit->setEchoMode(QLineEdit::Password);
    // Keeps the typed passphrase within the length that librarytext can carry.
    edit->setMaxLength(platform::librarytext::MaxLength);
    return edit;
}

}  // namespace

TfrmFTPSetup::TfrmFTPSetup(Services services, QWidget *parent) : QDialog(parent), s_(std::move(services))
{
    setObjectName(QString::fromLatin1(WindowName));
    setWindowTitle(QStringLiteral("Connection Setup"));
    createControls();
    // Passing true does not enable everything: EnableButtons still applies its conditions, so
    // Setup FTP stays off when no installer was supplied.
    EnableButtons(true);
    // The check of the type runs on the value shown, and its outcome is in force.
    showOptions(s_.options);
    // Read back from the radio group because the check may have replaced the saved type with
    // another one.
    s_.options.connectionType = rgConnectType->itemIndex();
    cbNoDownload->setEnabled(ConnectionTypeRule::allowsNoDownload(s_.run.ClearinghouseCode));
}

void TfrmFTPSetup::createControls()
{
    PageControl1 = named(new QTabWidget, "PageControl1");
    TabSheet1 = createConnectionPage();
    TabSheet2 = createPgpPage();
    TabSheet3 = createModemPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("Connection &Type"));
    PageControl1->addTab(TabSheet2, QStringLiteral("&PGP Setup"));
    PageControl1->addTab(TabSheet3, QStringLiteral("&Modem"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = addButton(this, "btnSave", QStringLiteral("&Save"), &TfrmFTPSetup::btnSaveClick);
    btnCancel = addButton(this, "btnCancel", QStringLiteral("&Cancel"), &TfrmFTPSetup::btnCancelClick);
    // The other buttons have auto-default switched off in addButton, so Enter presses Save even
    // when one of them has the focus.
    btnSave->setDefault(true);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
}

QWidget *TfrmFTPSetup::createConnectionPage()
{
    auto *page = named(new QWidget, "TabSheet1");
    rgConnectType = named(new RadioGroup(QStringLiteral("Connection Type")), "rgConnectType");
    // The position of an entry is the connectionType that gets saved: 0 dial-up, 1 FTP without
    // encryption, 2 SSH, 3 SSL, 4 PGP. Reordering the list would change the meaning of settings
    // already stored.
    rgConnectType->setItems({QStringLiteral("&Dialup BBS"), QStringLiteral("FTP with &No Encryption"),
                             QStringLiteral("FTP with SS&H Encryption"), QStringLiteral("FTP with SS&L Encryption"),
                             QStringLiteral("FTP with P&GP Encryption")});
    connect(rgConnectType, &RadioGroup::itemIndexChanged, this, &TfrmFTPSetup::rgConnectTypeClick);

    auto *ftp = named(new QGroupBox(QStringLiteral("FTP Settings")), "GroupBox1");
    // Ticked means active mode, in spite of the control's name; showOptions and editedOptions pair
    // it with activeMode directly, without inverting it.
    chkPassiveFTP = named(new QCheckBox(QStringLiteral("Use &Active Mode FTP.")), "chkPassiveFTP");
    cbNoDownload = named(new QCheckBox(QStringLiteral("Do not do&wnload Reports.")), "cbNoDownload");
    btnSetupFTP = addButton(page, "btnSetupFTP", QStringLiteral("Setup &FTP"), &TfrmFTPSetup::btnSetupFTPClick);
    // Button7 is served by Button5Click; there is no handler named after it.
    Button7 = addButton(page, "Button7", QStringLiteral("&Request SFTP"), &TfrmFTPSetup::Button5Click);
    auto *ftpLayout = new QGridLayout(ftp);
    ftpLayout->addWidget(chkPassiveFTP, 0, 0);
    ftpLayout->addWidget(btnSetupFTP, 0, 1);
    ftpLayout->addWidget(cbNoDownload, 1, 0);
    ftpLayout->addWidget(Button7, 1, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(rgConnectType);
    layout->addWidget(ftp);
    layout->addStretch();
    return page;
}

QWidget *TfrmFTPSetup::createPgpPage()
{
    auto *page = named(new QWidget, "TabSheet2");
    edtgpgReceiver = readOnlyEdit(
        "edtgpgReceiver", QStringLiteral("Type in the email address that identifies the clearinghouse's OpenPGP key."));
    lblRecKeyID = named(new QLabel, "lblRecKeyID");
    SpeedButton5 = addButton(page, "SpeedButton5", QStringLiteral("..."), &TfrmFTPSetup::SpeedButton5Click);
    edtgpgSender = readOnlyEdit("edtgpgSender",
                                QStringLiteral("Type in the email address that identifies your OpenPGP key."));
    lblSndKeyID = named(new QLabel, "lblSndKeyID");
    SpeedButton6 = addButton(page, "SpeedButton6", QStringLiteral("..."), &TfrmFTPSetup::SpeedButton6Click);
    edtPwd1 = maskedEdit("edtPwd1");
    edtPwd2 = maskedEdit("edtPwd2");
    // This field is never put in a layout, so it needs the page as its explicit parent to be owned
    // and destroyed with it. It holds the stored passphrase between showOptions and editedOptions.
    edtP = named(new QLineEdit(page), "edtP");
    edtP->setVisible(false);
    Button1 = addButton(page, "Button1", QStringLiteral("Pass&word?"), &TfrmFTPSetup::Button1Click);
    btnSavePwd = addButton(page, "btnSavePwd", QStringLiteral("Sa&ve Pwd"), &TfrmFTPSetup::btnSavePwdClick);
    btnKeyManager = addButton(page, "btnKeyManager", QStringLiteral("&Key Manager"), &TfrmFTPSetup::btnKeyManagerClick);
    // Without a handler addButton leaves the button disabled, and it is hidden as well.
    Button4 = addButton(page, "Button4", QStringLiteral("Send Public Key"), nullptr);
    Button4->setVisible(false);

    auto *grid = new QGridLayout(page);
    // The IDs are chosen with their "..." buttons (the fields only show them): the labels' letters press them.
    const auto label = [](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Clearinghouse &ID:"), SpeedButton5), 0, 0);
    grid->addWidget(edtgpgReceiver, 0, 1);
    grid->addWidget(SpeedButton5, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Key ID: ")), 1, 0);
    grid->addWidget(lblRecKeyID, 1, 1);
    grid->addWidget(label(QStringLiteral("&Your ID:"), SpeedButton6), 2, 0);
    grid->addWidget(edtgpgSender, 2, 1);
    grid->addWidget(SpeedButton6, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Key ID:")), 3, 0);
    grid->addWidget(lblSndKeyID, 3, 1);
    grid->addWidget(label(QStringLiteral("Passp&hrase"), edtPwd1), 4, 0);
    grid->addWidget(edtPwd1, 4, 1);
    grid->addWidget(label(QStringLiteral("Con&firm Passphrase"), edtPwd2), 5, 0);
    grid->addWidget(edtPwd2, 5, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(Button1);
    row->addWidget(btnSavePwd);
    row->addWidget(btnKeyManager);
    row->addWidget(Button4);
    grid->addLayout(row, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *TfrmFTPSetup::createModemPage()
{
    auto *page = named(new QWidget, "TabSheet3");
    Button6 = addButton(page, "Button6", QStringLiteral("Clear &Last Modem"), &TfrmFTPSetup::Button6Click);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Button6);
    layout->addStretch();
    return page;
}

QPushButton *TfrmFTPSetup::addButton(QWidget *owner, const char *name, const QString &caption,
                                     void (TfrmFTPSetup::*handler)())
{
    auto *button = named(new QPushButton(caption, owner), name);
    button->setAutoDefault(false);
    // Only buttons with a handler join working_, the list EnableButtons goes through. A button
    // without one therefore stays disabled when the others are switched on again.
    if (handler) {
        connect(button, &QPushButton::clicked, this, handler);
        working_.push_back(button);
    } else {
        button->setEnabled(false);
    }
    return button;
}

void TfrmFTPSetup::connectCommands(TfrmMain &frmMain)
{
    frmMain.targets.connectionSetup = [this] { exec(); };
}

void TfrmFTPSetup::setWebServices(TdmWebServices *webServices)
{
    webServices_ = webServices;
    // The web services arrive after construction, so the button is re-evaluated here with the same
    // condition that EnableButtons uses. Keep the two in step.
    Button7->setEnabled(webServices_ && s_.dm && s_.dm->connDatapath.isOpen());
}

void TfrmFTPSetup::EnableButtons(bool enabled)
{
    // Two buttons have needs of their own: Setup FTP wants an installer, and Request SFTP wants
    // the web services and an open data connection. For them, enabled set to true is necessary but
    // not sufficient.
    for (QPushButton *button : working_) {
        if (button == btnSetupFTP)
            button->setEnabled(enabled && bool(s_.installFtp));
        else if (button == Button7)
            button->setEnabled(enabled && webServices_ && s_.dm && s_.dm->connDatapath.isOpen());
        else
            button->setEnabled(enabled);
    }
}

void TfrmFTPSetup::showEvent(QShowEvent *event)
{
    // The options in force, with a type chosen since by a clearinghouse vendor or the send road.
    showOptions(s_.options);
    // Opens on the Connection Type tab each time, whichever tab was last in use.
    PageControl1->setCurrentIndex(0);
    QDialog::showEvent(event);
}

// Escape and the window's close box arrive here, so they discard edits just as the Cancel button
// does. btnCancelClick then calls QDialog::reject by its full name; a plain reject would come back
// to this method without end.
void TfrmFTPSetup::reject()
{
    btnCancelClick();
}

bool TfrmFTPSetup::ftpReady() const
{
    // When no readiness check was supplied, the component counts as ready.
    return !s_.ftpReady || s_.ftpReady();
}

void TfrmFTPSetup::showOptions(const ConnectionOptions &options)
{
    // Setting the index can run rgConnectTypeClick through the changed signal, so showing options
    // may also correct the type or show a message.
    rgConnectType->setItemIndex(options.connectionType);
    chkPassiveFTP->setChecked(options.activeMode);
    cbNoDownload->setChecked(options.noDownload);
    edtgpgReceiver->setText(options.recipientUserId);
    lblRecKeyID->setText(options.recipientKeyId);
    edtgpgSender->setText(options.senderUserId);
    lblSndKeyID->setText(options.senderKeyId);
    edtP->setText(options.passPhrase);
}

ConnectionOptions TfrmFTPSetup::editedOptions() const
{
    ConnectionOptions options;
    options.connectionType = rgConnectType->itemIndex();
    options.activeMode = chkPassiveFTP->isChecked();
    options.noDownload = cbNoDownload->isChecked();
    options.recipientUserId = edtgpgReceiver->text();
    options.recipientKeyId = lblRecKeyID->text();
    options.senderUserId = edtgpgSender->text();
    options.senderKeyId = lblSndKeyID->text();
    // Taken from the hidden field, not from the two entry fields: a passphrase typed but not saved
    // with its own button is left out of Save.
    options.passPhrase = edtP->text();
    return options;
}



void TfrmFTPSetup::rgConnectTypeClick()
{
    const int chosen = rgConnectType->itemIndex();
    // The installation starts by itself only if an FTP type is chosen, the component is not ready
    // and an installer exists.
    if (ConnectionTypeRule::isFtpKind(chosen) && !ftpReady() && s_.installFtp)
        btnSetupFTPClick();
    // Readiness is asked for again because the installation just above may have changed it. If the
    // rule returns a type other than the chosen one, the radio group is moved to it, and any
    // message is shown after that.
    const ConnectionTypeRule::Outcome outcome = ConnectionTypeRule::check(chosen, s_.run.ClearinghouseCode, ftpReady());
    if (outcome.type != chosen)
        rgConnectType->setItemIndex(outcome.type);
    if (!outcome.message.isEmpty())
        s_.prompter.showMessage(outcome.message);
}

void TfrmFTPSetup::btnSetupFTPClick()
{
    if (!s_.installFtp)
        return;
    // The buttons are off while the installer runs, so it cannot be started twice. Its exceptions
    // are caught below, which lets control reach the line that turns the buttons on again.
    EnableButtons(false);
    try {
        if (s_.installFtp())
            s_.prompter.showMessage(QStringLiteral("The FTP component is now setup."));
        else
            s_.prompter.showMessage(QStringLiteral("The FTP component was not setup. This may be caused by not "
                                                   "having permission to install programs on this computer."));
    } catch (const std::exception &e) {
        s_.prompter.showMessage(QString::fromUtf8(e.what()), platform::Prompter::Icon::Error);
    }
    EnableButtons(true);
}

void TfrmFTPSetup::btnSaveClick()
{
    const ConnectionOptions edited = editedOptions();
    QString error;
    // The file comes first: if it cannot be written, the dialog stays open with the edits and the
    // options in force do not change.
    if (!edited.save(settings::SettingsFiles(s_.run), &error)) {
        s_.prompter.showMessage(error, platform::Prompter::Icon::Error);
        return;
    }
    s_.options = edited;
    accept();
}

void TfrmFTPSetup::btnCancelClick()
{
    // Reloads from the files instead of just showing s_.options again, so a connection type chosen
    // during the run but never saved is dropped too. A passphrase saved with its own button is
    // already in the file and survives.
    s_.options = ConnectionOptions::load(settings::SettingsFiles(s_.run));
    showOptions(s_.options);
    QDialog::reject();
}

void TfrmFTPSetup::btnSavePwdClick()
{
    // An empty entry is refused even when both fields match, so this button cannot be used to
    // remove a passphrase.
    if (edtPwd1->text().isEmpty() || edtPwd1->text() != edtPwd2->text()) {
        s_.prompter.showMessage(QStringLiteral("Your passphrase was either blank or did not match what you typed "
                                               "in the confirmation. Please try again."));
        return;
    }
    const QString stored = PassPhraseCipher(this).encipher(edtPwd1->text());
    // An empty result is the cipher's sign of failure; nothing has been saved or changed at this
    // point.
    if (stored.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("Your passphrase could not be saved: it is too long or holds "
                                               "characters that cannot be stored. Please try a shorter one."));
        return;
    }

    // The pass phrase in force stays the one in the file until the file holds the new one.
    ConnectionOptions withPassPhrase = s_.options;
    // The copy starts from the options in force and not from the controls, so unsaved edits on the
    // tabs do not slip in with the passphrase.
    withPassPhrase.passPhrase = stored;
    QString error;
    if (!withPassPhrase.savePassPhrase(settings::SettingsFiles(s_.run), &error)) {
        s_.prompter.showMessage(error, platform::Prompter::Icon::Error);
        return;
    }
    s_.options.passPhrase = stored;
    // edtP has to follow, because editedOptions reads it: with the old value left there, a later
    // Save would write the former passphrase back.
    edtP->setText(stored);
    // The plain text is cleared from both fields once the enciphered form is stored.
    edtPwd1->clear();
    edtPwd2->clear();
    s_.prompter.showMessage(QStringLiteral("Password saved."));
}

void TfrmFTPSetup::SpeedButton5Click()
{
    const KeyLibrary::ChosenKey key = KeyLibrary(this).chooseKey();
    // An empty user ID means no key was chosen. Returning here keeps the previous user ID and key
    // ID together, since the two fields have to describe the same key.
    if (key.userId.isEmpty())
        return;
    edtgpgReceiver->setText(key.userId);
    lblRecKeyID->setText(key.keyId);
}

void TfrmFTPSetup::SpeedButton6Click()
{
    const KeyLibrary::ChosenKey key = KeyLibrary(this).chooseKey();
    if (key.userId.isEmpty())
        return;
    // As for the receiver, both fields change together. They take effect only with Save; until
    // then s_.options keeps the former sender key.
    edtgpgSender->setText(key.userId);
    lblSndKeyID->setText(key.keyId);
}

void TfrmFTPSetup::btnKeyManagerClick()
{
    EnableButtons(false);
    // Passes on the passphrase as edtP holds it, in its stored form and not as typed text.
    KeyLibrary(this).manageKeys(s_.run.submitterId, s_.run.ClearinghouseCode, s_.run.rootDataPath, edtP->text());
    EnableButtons(true);
}

void TfrmFTPSetup::Button1Click()
{
    // Reports only whether the stored passphrase can be deciphered; the passphrase itself is not
    // shown.
    if (PassPhraseCipher(this).deciphers(edtP->text()))
        s_.prompter.showMessage(QStringLiteral("A passphrase is saved and can be read."));
    else
        s_.prompter.showMessage(QStringLiteral("No readable passphrase is saved. Please enter and save your "
                                               "passphrase."));
}

void TfrmFTPSetup::Button5Click()
{
    // The clearinghouse is checked before anything is queried or sent, so a refusal costs no
    // database or web request.
    if (!ConnectionTypeRule::offersSftpAccount(s_.run.ClearinghouseCode)) {
        s_.prompter.showMessage(QStringLiteral("Secure FTP for this clearinghouse not available."));
        return;
    }
    if (!webServices_ || !s_.dm)
        return;
    try {
        TdmWebServices::Practice practice;
        platform::db::Query qryPractice = s_.dm->receivers.qryPractice();
        // Without a practice row the request still goes out, with the practice fields at their
        // defaults.
        if (qryPractice.next()) {
            practice.name = qryPractice.text(QStringLiteral("Practice Name"));
            practice.phone = qryPractice.text(QStringLiteral("Phone"));
            practice.street = qryPractice.text(QStringLiteral("Street 1"));
            practice.city = qryPractice.text(QStringLiteral("City"));
            practice.state = qryPractice.text(QStringLiteral("State"));
            practice.zip = qryPractice.text(QStringLiteral("Zip Code"));
        }
        // The text returned by the service is shown to the user as it is. Errors from the query
        // and from the service end in the same handler below.
        s_.prompter.showMessage(webServices_->SendSFTP(s_.run.submitterId, practice, s_.run.ClearinghouseCode));
    } catch (const std::exception &e) {
        s_.prompter.showMessage(QString::fromUtf8(e.what()), platform::Prompter::Icon::Error);
    }
}

void TfrmFTPSetup::Button6Click()
{
    // Saving an empty name is how the remembered modem is cleared. A failed save is reported, and
    // the success message is then skipped.
    if (!corvessa::SaveModemName(QString())) {
        s_.prompter.showMessage(QStringLiteral("The default modem could not be cleared."), platform::Prompter::Icon::Error);
        return;
    }
    s_.prompter.showMessage(QStringLiteral("The default modem has been cleared. The next time you attempt to dial, "
                                           "you will be prompted to select a modem."));
}
