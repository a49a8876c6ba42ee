/*
 * Lets the user view and change the program's settings, and runs a few utilities beside them:
 * marking claims for rebilling, the 5010 upgrade and the remote support connection. The settings
 * live in three places: the settings files, values_ (what is in effect for this run) and the
 * controls (what is being edited). Loading fills values_ and the controls from the files; Save
 * writes the controls to the files and then to values_; Cancel loads again; the title bar's close
 * button takes the controls into values_ without writing. The main window reaches the dialog
 * through the targets that connectCommands sets, and the web services are handed in after
 * construction.
 */
#include "core/windows/TfrmSetup.h"

#include "core/data/TdmQuery.h"
#include "core/data/TdmWebServices.h"
#include "core/data/Upgrade5010.h"
#include "core/routines/Corvessa.h"
#include "core/settings/RemoteSupport.h"
#include "core/settings/SettingsFiles.h"
#include "core/windows/FixedDialog.h"
#include "core/windows/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Stands in lblLastMaint as long as the settings hold no last maintenance.
const QString kNoValueYet = QStringLiteral("____");

// Hands the control back, so that it can be created, named and assigned in one expression. The
// controls start without a parent; the layout or tab widget that takes them up makes them children
// of its window.
template <typename T>
T *named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPushButton *button(const QString &caption, const char *name)
{
    auto *b = named(new QPushButton(caption), name);
    // Enter belongs to the PIN box and the edits, never to a button of the window.
    b->setAutoDefault(false);
    return b;
}

// The caption of a field: its letter (after "&") takes the focus to the field.
QLabel *labelFor(const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    // The buddy link is what makes the letter work: in "E&RA Export Directory", Alt+R moves the
    // focus to the edit. The field must therefore exist before its label.
    label->setBuddy(field);
    return label;
}

// A label that reads as a link: clicking it opens what it names.
QLabel *linkLabel(const char *name)
{
    // QLabel has no signal for a plain click, so whoever creates a link must also install this
    // window as its event filter and add a branch for it in eventFilter.
    auto *label = named(new QLabel, name);
    label->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// Removes all slashes at the end, so "/exports/era//" becomes "/exports/era". The size test keeps
// a lone "/", the root folder, from becoming empty.
QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

}  // namespace

TfrmSetup::TfrmSetup(Services services, QWidget *parent) : QDialog(parent), s_(std::move(services))
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Program Setup"));

    // The four tabs have to be built before loadSettings and fillRunValues run below, because
    // those write straight into the tabs' controls.
    PageControl1 = named(new QTabWidget, "PageControl1");
    tabGeneral = createGeneralTab();
    tabUtility = createUtilityTab();
    tabExport = createExportTab();
    tabUpdatesSupport = createUpdatesSupportTab();
    // The order of these calls fixes the tab numbers that callers pass to showOnTab: General is 0
    // and Updates/Support is 3. A tab inserted between them would shift those numbers.
    PageControl1->addTab(tabGeneral, QStringLiteral("&General"));
    PageControl1->addTab(tabUtility, QStringLiteral("Ut&ility"));
    PageControl1->addTab(tabExport, QStringLiteral("&Export Files"));
    PageControl1->addTab(tabUpdatesSupport, QStringLiteral("&Updates/Support"));

    Label4 = named(new QLabel, "Label4");
    Label3 = named(new QLabel, "Label3");
    btnSave = button(QStringLiteral("&Save"), "btnSave");
    btnCancel = button(QStringLiteral("&Cancel"), "btnCancel");
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetup::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSetup::btnCancelClick);
    auto *versions = new QVBoxLayout;
    versions->addWidget(Label4);
    versions->addWidget(Label3);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(versions, 1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(bottom);
    makeFixedDialog(this);

    // FormCreate: the stored settings, the run-wide values, the rebill range of the last 30 days.
    loadSettings();
    // The sub-office name is offered for this one clearinghouse code. For others the box is only
    // hidden; it is still filled when the settings load and read when they are saved.
    const bool realMed = s_.run.ClearinghouseCode == QLatin1String("REALMED");
    Label5->setVisible(realMed);
    edtSubOfficeName->setVisible(realMed);
    fillRunValues();
    const QDate today = s_.clock.today();
    // If today is March 31, the range starts on March 1. It is set once, at construction, so a
    // range the user picks stays when the window is shown again.
    dtRebillFrom->setDate(today.addDays(-30));
    dtRebillTo->setDate(today);
    // Button4Click and btn5010Click use s_.dm without testing it; these two buttons being disabled
    // is what keeps them from running without a data module. The state is taken once, here, so the
    // practice connection must be open before this window is created.
    const bool practice = s_.dm && s_.dm->connDatapath.isOpen();
    Button4->setEnabled(practice);
    btn5010->setEnabled(practice);
}

TfrmSetup::~TfrmSetup() = default;

QWidget *TfrmSetup::createGeneralTab()
{
    auto *tab = named(new QWidget, "tabGeneral");
    lblWorkDir = linkLabel("lblWorkDir");
    lblDataVersion = named(new QLabel, "lblDataVersion");
    lblReceiver = named(new QLabel, "lblReceiver");
    lblgReportDir = linkLabel("lblgReportDir");
    lblDataDir = linkLabel("lblDataDir");
    lblDataPath = named(new QLabel, "lblDataPath");
    // Clicks on these three labels arrive in eventFilter, which opens the matching folder.
    for (QLabel *link : {lblWorkDir, lblgReportDir, lblDataDir})
        link->installEventFilter(this);
    edtSubOfficeName = named(new QLineEdit, "edtSubOfficeName");
    Label5 = named(labelFor(QStringLiteral("Sub-Office &Name"), edtSubOfficeName), "Label5");
    lblLastMaint = named(new QLabel(kNoValueYet), "lblLastMaint");

    auto *layout = new QVBoxLayout(tab);
    for (QLabel *label : {lblReceiver, lblDataVersion, lblWorkDir, lblgReportDir, lblDataDir, lblDataPath})
        layout->addWidget(label);
    auto *subOffice = new QHBoxLayout;
    subOffice->addWidget(Label5);
    subOffice->addWidget(edtSubOfficeName, 1);
    layout->addLayout(subOffice);
    layout->addWidget(lblLastMaint);
    layout->addStretch();
    return tab;
}

QWidget *TfrmSetup::createUtilityTab()
{
    auto *tab = named(new QWidget, "tabUtility");
    auto *group = named(new QGroupBox(QStringLiteral("Claim Status")), "GroupBox1");
    dtRebillFrom = named(new QDateEdit, "dtRebillFrom");
    dtRebillTo = named(new QDateEdit, "dtRebillTo");
    // The calendar popup and the fixed format apply to both ends of the range; Button4Click reads
    // them as dates, so the display format does not affect the query.
    for (QDateEdit *date : {dtRebillFrom, dtRebillTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    Button4 = button(QStringLiteral("&Primary"), "Button4");
    connect(Button4, &QPushButton::clicked, this, &TfrmSetup::Button4Click);
    auto *text = named(new QLabel(QStringLiteral(
                           "This function will look at claims whose primary billing date is between the specified range and "
                           "mark those claims as Ready To Send if they have at least one transaction that is not marked "
                           "complete.")),
                       "Label6");
    text->setWordWrap(true);

    auto *grid = new QGridLayout(group);
    grid->addWidget(labelFor(QStringLiteral("&From"), dtRebillFrom), 0, 0);
    grid->addWidget(dtRebillFrom, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("T&o"), dtRebillTo), 1, 0);
    grid->addWidget(dtRebillTo, 1, 1);
    // Spans both date rows, as the button acts on the whole range.
    grid->addWidget(Button4, 0, 2, 2, 1);
    grid->addWidget(text, 2, 0, 1, 3);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addStretch();
    return tab;
}

QWidget *TfrmSetup::createExportTab()
{
    auto *tab = named(new QWidget, "tabExport");
    edtERAExport = named(new QLineEdit, "edtERAExport");
    edtERAExport->setToolTip(
        QStringLiteral("Use this directory to specify a location to place a 2nd copy of any ERA file downloaded."));
    edt837Export = named(new QLineEdit, "edt837Export");
    // Button2 fills the ERA folder and Button5 the claims folder. Their captions use different
    // letters, L and T, so that each has its own keyboard shortcut on this tab.
    Button2 = button(QStringLiteral("Se&lect"), "Button2");
    Button5 = button(QStringLiteral("Selec&t"), "Button5");
    connect(Button2, &QPushButton::clicked, this, &TfrmSetup::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmSetup::Button5Click);

    auto *grid = new QGridLayout(tab);
    grid->addWidget(labelFor(QStringLiteral("E&RA Export Directory"), edtERAExport), 0, 0, 1, 2);
    grid->addWidget(edtERAExport, 1, 0);
    grid->addWidget(Button2, 1, 1);
    grid->addWidget(labelFor(QStringLiteral("Claims Export &Directory"), edt837Export), 2, 0, 1, 2);
    grid->addWidget(edt837Export, 3, 0);
    grid->addWidget(Button5, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnMinimumWidth(0, 380);
    return tab;
}

QWidget *TfrmSetup::createUpdatesSupportTab()
{
    auto *tab = named(new QWidget, "tabUpdatesSupport");

    auto *support = named(new QGroupBox(QStringLiteral("Support")), "GroupBox2");
    edtLogmein123 = named(new QLineEdit, "edtLogmein123");
    // Limits the length alone; whether the text is an acceptable PIN is decided by
    // RemoteSupport::refusal when the user connects.
    edtLogmein123->setMaxLength(6);
    edtLogmein123->setMaximumWidth(edtLogmein123->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    // The filter catches Enter in this box, and the one on Label41 catches the click; both lead to
    // Logmeinsupport.
    edtLogmein123->installEventFilter(this);
    Label41 = linkLabel("Label41");
    Label41->setText(QStringLiteral("Connect"));
    Label41->installEventFilter(this);
    auto *supportLayout = new QGridLayout(support);
    supportLayout->addWidget(
        labelFor(QStringLiteral("Enter your &6 digit pin and press the Enter Key or click Connect."), edtLogmein123), 0, 0, 1, 2);
    auto *pinRow = new QHBoxLayout;
    pinRow->addWidget(edtLogmein123);
    pinRow->addWidget(Label41);
    pinRow->addStretch();
    supportLayout->addLayout(pinRow, 1, 0, 1, 2);

    GroupUpdates = named(new QGroupBox(QStringLiteral("Updates")), "GroupUpdates");
    cbAutoupdate = named(new QCheckBox(QStringLiteral("C&heck for updates when program starts. (Requires internet access)")),
                         "cbAutoupdate");
    cbUseProxy = named(new QCheckBox(QStringLiteral("Use &MS Proxy Settings to download updates.")), "cbUseProxy");
    cbUse80 = named(new QCheckBox(QStringLiteral("Use Port &80 when downloading updates")), "cbUse80");
    cbForceUpdate = named(new QCheckBox(QStringLiteral("Force Upd&ate")), "cbForceUpdate");
    // clicked is sent for the user's clicks and not for setChecked, so filling the box from the
    // settings does not reach the web services. setWebServices passes on the loaded choice
    // instead.
    connect(cbUse80, &QCheckBox::clicked, this, &TfrmSetup::cbUse80Click);
    btn5010 = button(QStringLiteral("&5010 Upgrade"), "btn5010");
    connect(btn5010, &QPushButton::clicked, this, &TfrmSetup::btn5010Click);
    Upgrade50101 = named(new QAction(QStringLiteral("Upgrade 5010"), GroupUpdates), "Upgrade50101");
    connect(Upgrade50101, &QAction::triggered, this, &TfrmSetup::Upgrade50101Click);
    GroupUpdates->addAction(Upgrade50101);
    // With this policy a right click on the group lists the group's actions, which is how
    // Upgrade50101 is reached.
    GroupUpdates->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *updates = new QVBoxLayout(GroupUpdates);
    for (QCheckBox *box : {cbAutoupdate, cbUseProxy, cbUse80, cbForceUpdate})
        updates->addWidget(box);
    updates->addWidget(btn5010, 0, Qt::AlignLeft);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(support);
    layout->addWidget(GroupUpdates);
    layout->addStretch();
    return tab;
}

// The links carry a caption in front of the path, for example "Data Directory: ", so their click
// handlers take the folder from s_.run and not from the label's text.
void TfrmSetup::fillRunValues()
{
    const RunValues &run = s_.run;
    lblDataVersion->setText(QStringLiteral("Data Version: ") + QString::number(run.medisoftDataVersion));
    lblReceiver->setText(run.ReceiverCode);
    lblWorkDir->setText(QStringLiteral("Working Directory: ") + run.workingFolder);
    lblDataDir->setText(QStringLiteral("Data Directory: ") + run.dataFolder);
    lblDataPath->setText(QStringLiteral("Data Path: ") + run.dictionaryPath);
    lblgReportDir->setText(QStringLiteral("EDI Reports Directory: ") + run.reportsFolder);
}

// Passes the port choice on at once, so that it applies before the window has ever been shown. A
// null pointer is accepted: cbUse80Click then does nothing and showEvent leaves the available
// version blank.
void TfrmSetup::setWebServices(TdmWebServices *webServices)
{
    webServices_ = webServices;
    cbUse80Click();
}

void TfrmSetup::connectCommands(TfrmMain &frmMain)
{
    // Both targets capture this window, so it must exist for as long as the main window may call
    // them.
    frmMain.targets.showProgramSetup = [this](int tab) { return showOnTab(tab); };
    // Answers from values_, not from the edit, so text still being typed is not seen by the main
    // window; it counts after Save or after closing by the title bar.
    frmMain.targets.eraExportFolder = [this] { return values_.eraExportFolder; };
}

// exec() returns when the window closes, and the answer is the state of the box at that moment,
// whichever way it was closed. "Force Update" belongs to the request and not to the settings:
// showValues and editedValues both leave it out.
bool TfrmSetup::showOnTab(int tab)
{
    PageControl1->setCurrentIndex(tab);
    exec();
    return cbForceUpdate->isChecked();
}

void TfrmSetup::showEvent(QShowEvent *event)
{
    // Set on each show, because the web services may arrive, and learn the available version,
    // after construction. The PIN box is cleared so that a PIN entered earlier does not reappear.
    Label4->setText(QStringLiteral("Your Current Version: ") + s_.fileVersion);
    Label3->setText(QStringLiteral("Available version: ") + (webServices_ ? webServices_->AvailableVersion : QString()));
    edtLogmein123->clear();
    QDialog::showEvent(event);
}

// Replaces values_ as well as the controls. Changes kept by a title bar close are thus dropped
// when the user later opens the window and cancels.
void TfrmSetup::loadSettings()
{
    values_ = ProgramSetupValues::load(settings::SettingsFiles(s_.run));
    showValues(values_);
}

void TfrmSetup::showValues(const ProgramSetupValues &values)
{
    cbAutoupdate->setChecked(values.autoUpdate);
    cbUseProxy->setChecked(values.useProxy);
    cbUse80->setChecked(values.use80);
    edtSubOfficeName->setText(values.subOfficeName);
    lblLastMaint->setText(values.lastMaintenance.isEmpty() ? kNoValueYet : values.lastMaintenance);
    edtERAExport->setText(values.eraExportFolder);
    edt837Export->setText(values.exportFolder837);
}

// Reads the controls and changes nothing, so the caller decides whether the result is saved first,
// as btnSaveClick does, or just put into effect, as closeEvent does.
ProgramSetupValues TfrmSetup::editedValues() const
{
    ProgramSetupValues values;
    values.autoUpdate = cbAutoupdate->isChecked();
    values.useProxy = cbUseProxy->isChecked();
    values.use80 = cbUse80->isChecked();
    // Read even while the box is hidden, so that saving under another clearinghouse keeps the
    // stored name.
    values.subOfficeName = edtSubOfficeName->text();
    values.lastMaintenance = lblLastMaint->text();
    values.eraExportFolder = edtERAExport->text();
    values.exportFolder837 = edt837Export->text();
    return values;
}

// The order matters: the folder is checked first, then the files are written, and only after that
// do the new values take effect and the window close. A failure at either step leaves the window
// open with the user's entries in place and values_ unchanged.
void TfrmSetup::btnSaveClick()
{
    const ProgramSetupValues edited = editedValues();
    if (!claimsExportFolderReady(edited.exportFolder837))
        return;
    QString error;
    if (!edited.save(settings::SettingsFiles(s_.run), &error)) {
        s_.prompter.showMessage(error, platform::Prompter::Icon::Error);
        return;
    }
    values_ = edited;
    accept();
}

// True means that saving may go on. An empty folder passes, since the box may be left empty.
bool TfrmSetup::claimsExportFolderReady(const QString &folder)
{
    // Copies of claim files go there after each send: a folder that is missing would take none, and no
    // one would hear of it. It is created when the user agrees; otherwise nothing is saved.
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return true;
    // The path exists but is not a folder, so it must be a file. This is told apart before the
    // offer to create the folder, which could not succeed under that name.
    if (QFileInfo::exists(folder)) {
        s_.prompter.showMessage(QStringLiteral("The Claims Export Directory %1 is a file, not a folder. Choose a folder, "
                                               "or leave the box empty. Nothing was saved.")
                                    .arg(folder),
                                platform::Prompter::Icon::Warning);
        return false;
    }
    if (!s_.prompter.askYesNo(QStringLiteral("The Claims Export Directory %1 does not exist. Create it now?\n"
                                             "(No: nothing is saved; choose another folder, or leave the box empty.)")
                                  .arg(folder)))
        return false;
    // mkpath also creates missing parents: for "/exports/claims/out" it makes "claims" too if
    // needed. The new folder stays even if writing the settings fails afterwards.
    if (!QDir().mkpath(folder)) {
        s_.prompter.showMessage(QStringLiteral("The Claims Export Directory %1 could not be created. Choose another "
                                               "folder, or leave the box empty. Nothing was saved.")
                                    .arg(folder),
                                platform::Prompter::Icon::Error);
        return false;
    }
    return true;
}

void TfrmSetup::btnCancelClick()
{
    loadSettings();
    // Calls the base class by name, because this class's own reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

// QDialog calls this for the Escape key, so Escape restores the stored settings just as the Cancel
// button does.
void TfrmSetup::reject()
{
    btnCancelClick();
}

void TfrmSetup::closeEvent(QCloseEvent *event)
{
    // Closed by its title bar: the changed values stay in effect for this run, unsaved.
    values_ = editedValues();
    // The base class's closeEvent would go through reject(), which reloads the stored settings and
    // would undo the line above. done() ends exec() without that detour.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

// Sees the events of the four links and the PIN box before they do. A click on a link is acted on
// here and still passed on to the base class.
bool TfrmSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblWorkDir)
            lblWorkDirClick();
        else if (watched == lblgReportDir)
            lblgReportDirClick();
        else if (watched == lblDataDir)
            lblDataDirClick();
        else if (watched == Label41)
            Logmeinsupport();
    } else if (watched == edtLogmein123 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Logmeinsupport();
            // Enter is used up here, so neither the edit nor the dialog's own handling of Enter
            // sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Does nothing for a folder that is not set or when no openUrl was supplied. fromLocalFile turns
// the path into a file URL, which the desktop opens in its file manager.
void TfrmSetup::openFolder(const QString &folder)
{
    if (!folder.isEmpty() && s_.openUrl)
        s_.openUrl(QUrl::fromLocalFile(folder));
}

void TfrmSetup::lblWorkDirClick()
{
    openFolder(s_.run.workingFolder);
}

void TfrmSetup::lblgReportDirClick()
{
    openFolder(s_.run.reportsFolder);
}

void TfrmSetup::lblDataDirClick()
{
    openFolder(s_.run.dataFolder);
}

void TfrmSetup::chooseFolder(QLineEdit *edit)
{
    // Starts in the edit's folder, or in the program's folder while the edit is empty.
    const QString start = edit->text().isEmpty() ? s_.programFolder : edit->text();
    const QString chosen = s_.prompter.chooseFolder(QStringLiteral("Select"), start);
    // An empty answer leaves the edit as it was. On Windows a choice of "D:\Exports\ERA\" is
    // stored as "D:/Exports/ERA". Only the edit changes here; the folder takes effect with the
    // window's values.
    if (!chosen.isEmpty())
        edit->setText(withoutTrailingSlash(QDir::fromNativeSeparators(chosen)));
}

void TfrmSetup::Button2Click()
{
    chooseFolder(edtERAExport);
}

void TfrmSetup::Button5Click()
{
    chooseFolder(edt837Export);
}

void TfrmSetup::Button4Click()
{
    // Disabled for the whole run, so that a second click cannot start the marking again, and
    // enabled at the end on each path, whether the user declined, the query worked or it failed.
    Button4->setEnabled(false);
    // No is passed as the preselected answer, since the marking changes many claims at once.
    if (s_.prompter.askYesNo(QStringLiteral("Are you sure you want to mark claims?"), platform::Prompter::Answer::No)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            const int changed = s_.dm->receivers.qryClaimPrimaryBillingDate(
                dtRebillFrom->date(), dtRebillTo->date(), QString::fromLatin1(corvessa::ProgramFileName));
            // The wait cursor is taken off before the message appears, here and in the catch
            // block. Each setOverrideCursor needs exactly one restore; a missing one would leave
            // the whole application with the wait cursor.
            QApplication::restoreOverrideCursor();
            s_.prompter.showMessage(QString::number(changed) + QStringLiteral(" claims changed"));
        } catch (const std::exception &error) {
            QApplication::restoreOverrideCursor();
            s_.prompter.showMessage(QString::fromLocal8Bit(error.what()), platform::Prompter::Icon::Error);
        }
    }
    Button4->setEnabled(true);
}

// Runs on the user's click and from setWebServices. The choice reaches the server at once, without
// waiting for Save; before the web services exist there is nothing to tell, and setWebServices
// catches up later.
void TfrmSetup::cbUse80Click()
{
    if (webServices_)
        webServices_->server.useStandardPort(cbUse80->isChecked());
}

void TfrmSetup::btn5010Click()
{
    btn5010->setEnabled(false);
    // The callback gives the upgrade its database step without Upgrade5010 having to know the data
    // module. The codes are read from s_.run at the moment the callback runs.
    const QStringList messages = Upgrade5010::run(s_.programFolder, [this] {
        return s_.dm->SetupReceiver5010(s_.run.ClearinghouseCode, s_.run.ReceiverCode);
    });
    btn5010->setEnabled(true);
    // The messages are shown one after another once the upgrade has returned; an empty list shows
    // nothing.
    for (const QString &message : messages)
        s_.prompter.showMessage(message);
}

void TfrmSetup::Upgrade50101Click()
{
    btn5010->setVisible(true);
}

// Sends the PIN by way of a web page: the PIN is checked, a page that posts it is written to a
// local folder, and the browser opens that page. Each step that fails tells the user and ends the
// attempt.
void TfrmSetup::Logmeinsupport()
{
    const RemoteSupport support(s_.remoteSupportPage);
    const QString pin = edtLogmein123->text();
    if (const QString refused = support.refusal(pin); !refused.isEmpty()) {
        s_.prompter.showMessage(refused);
        return;
    }
    // QDir::tempPath() gives a path without a slash at its end, so one is added: "/tmp" becomes
    // "/tmp/".
    const QString folder = s_.run.localProductFolder.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : s_.run.localProductFolder;
    QString error;
    const QString page = support.writePostingPage(folder, pin, &error);
    // An empty path is the sign that the page could not be written; the reason is then in error.
    if (page.isEmpty()) {
        s_.prompter.showMessage(error, platform::Prompter::Icon::Error);
        return;
    }
    // No openUrl and an openUrl that answers false are treated alike. The page is already on disk
    // by then, so the message can name it for the user to open by hand.
    if (!s_.openUrl || !s_.openUrl(QUrl::fromLocalFile(page)))
        s_.prompter.showMessage(QStringLiteral("No web browser could be opened to send the PIN to remote support. Open "
                                               "the page %1 in a web browser to send it.")
                                    .arg(page),
                                platform::Prompter::Icon::Warning);
}
