/*
 * Builds the main window's menus and tool bar and decides which commands can be used as start-up
 * proceeds. Each tool-bar button shares the QAction of its menu item, so both change together.
 * commands_ ties the actions to their conditions, reasonDisabled turns these into a text that is
 * empty when the command is usable, and updateCommandStates puts the result on screen. Two steps
 * open the commands: setStartupComplete, then the next tick of Timer1, which ends by emitting
 * ready(). The click handlers pass the work to functions in targets or to the database module.
 */
#include "core/windows/TfrmMain.h"

#include "core/data/TdmQuery.h"
#include "core/routines/Corvessa.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/widgets/CommandGuard.h"
#include "platform/widgets/MenuKeys.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <exception>

namespace {

const QString kInitializingCaption = QStringLiteral("Tessaline... Initializing windows");
const QString kReadyCaption = QStringLiteral("Tessaline");

// The product's online-help page: a setting under the product's registry key.
QString onlineHelpAddress()
{
    // An empty stored value counts as no setting, and the built-in address is used.
    const QString stored = platform::Registry().readString(QStringLiteral("Software\\Tessaline"), QStringLiteral("Online Help"));
    return stored.isEmpty() ? QStringLiteral("https://www.tessaline.example/support/") : stored;
}

template <typename F>
std::function<bool()> has(const F &target)
{
    // Holds a reference, not a copy, so a target assigned after the command table was built still
    // counts at the next check. The std::function passed in must therefore outlive the returned
    // one; here both belong to the same window.
    return [&target] { return bool(target); };
}

const QString kNotStarted = QStringLiteral("Available once the program has finished starting.");
const QString kNoPractice = QStringLiteral(
    "Not available: the practice database or the program's folders could not be used at start.");
const QString kTrackingOnlyAvaility = QStringLiteral("Claim tracking is offered only for the AVAILITY clearinghouse.");

// Menus whose disabled items can still be pointed at, so that the status bar shows why they are
// disabled, and a menu bar that Alt alone brings into use from the keyboard, whatever the desktop's style.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Both hints are forced on and the rest goes to the underlying style. Without the first,
        // some styles skip disabled items, and the reason in their status tip would never be
        // displayed.
        if (hint == SH_Menu_AllowActiveAndDisabled || hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TfrmMain::TfrmMain(const RunValues &values, platform::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), values_(values), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kInitializingCaption);
    // Kept in a std::function, so OnlineHelp1Click depends only on the true or false it returns
    // and not on the desktop service itself.
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The order matters: the buttons and the command table take the actions that buildMenus
    // creates, and updateCommandStates goes through both the table and the buttons.
    buildMenus();
    buildToolBar();
    defineCommands();
    updateCommandStates();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(StartTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();
}

TfrmMain::~TfrmMain() = default;

QAction *TfrmMain::addItem(QMenu *menu, const char *name, const QString &caption, void (TfrmMain::*handler)(),
                           const QString &hint)
{
    // A null menu puts the item straight on the menu bar, as with ExitProgram. A null handler
    // gives an item that does nothing when chosen.
    QAction *item = menu ? menu->addAction(caption) : MainMenu1->addAction(caption);
    item->setObjectName(QLatin1String(name));
    // The hint is kept apart from the action because updateCommandStates overwrites the status tip
    // with the reason while a command is disabled, and needs the original text to put back later.
    hints_.insert(item, hint);
    if (!hint.isEmpty()) {
        item->setToolTip(hint);
        item->setStatusTip(hint);
    }
    if (handler)
        connect(item, &QAction::triggered, this, handler);
    return item;
}

void TfrmMain::buildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto *menuStyle = new MenuStyle;
    // setStyle does not take ownership of a style, so the window becomes its parent and deletes
    // it.
    menuStyle->setParent(this);

    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Support1 = addItem(file, "Support1", QStringLiteral("&Support"), &TfrmMain::Support1Click);
    Updates1 = addItem(file, "Updates1", QStringLiteral("Check for program &updates"), &TfrmMain::Updates1Click,
                       QStringLiteral("Check for Program Updates"));
    BackupReports2 = addItem(file, "BackupReports2", QStringLiteral("&Backup or Restore Reports"), &TfrmMain::BackupReports2Click);
    FileMaintenace1 = addItem(file, "FileMaintenace1", QStringLiteral("File &Maintenance"), &TfrmMain::FileMaintenace1Click);
    Exit1 = addItem(file, "Exit1", QStringLiteral("E&xit"), &TfrmMain::Exit1Click, QStringLiteral("Exit Tessaline"));

    QMenu *activities = MainMenu1->addMenu(QStringLiteral("&Activities"));
    activities->setObjectName(QStringLiteral("Activities1"));
    SendClaims1 = addItem(activities, "SendClaims1", QStringLiteral("&Send Electronic Claims"), &TfrmMain::SendClaims1Click);
    PrimaryEOBs1 = addItem(activities, "PrimaryEOBs1", QStringLiteral("Enter &Primary EOBs for EMC Secondaries"),
                           &TfrmMain::PrimaryEOBs1Click);
    DownloadReports1 = addItem(activities, "DownloadReports1", QStringLiteral("&Download Reports"), &TfrmMain::DownloadReports1Click);
    ViewClaimResponses1 = addItem(activities, "ViewClaimResponses1", QStringLiteral("View Claim &Responses"),
                                  &TfrmMain::ViewClaimResponses1Click);
    ClaimTracking1 = addItem(activities, "ClaimTracking1", QStringLiteral("Claim &Tracking"), &TfrmMain::ClaimTracking1Click,
                             QStringLiteral("Advanced Claim Tracking"));
    ViewERA8351 = addItem(activities, "ViewERA8351", QStringLiteral("View &ERA 835"), &TfrmMain::ViewERA8351Click,
                          QStringLiteral("View 835 ERA Reports"));
    OpenSavedReport1 = addItem(activities, "OpenSavedReport1", QStringLiteral("&Open Saved Report"), &TfrmMain::OpenSavedReport1Click);

    QMenu *setup = MainMenu1->addMenu(QStringLiteral("&Setup"));
    setup->setObjectName(QStringLiteral("Setup1"));
    // No hint of its own: the tool-bar button's tool tip is the caption the menu shows.
    ProgramSetup = addItem(setup, "ProgramSetup", QStringLiteral("&Program Setup"), &TfrmMain::ProgramSetupClick);
    ClaimsSetup = addItem(setup, "ClaimsSetup", QStringLiteral("&Electronic Claims Setup"), &TfrmMain::ClaimsSetupClick);
    ERA835Setup = addItem(setup, "ERA835Setup", QStringLiteral("E&RA 835 Setup"), &TfrmMain::ERA835SetupClick);
    ConnectionSetup = addItem(setup, "ConnectionSetup", QStringLiteral("&Connection"), &TfrmMain::ConnectionSetupClick,
                              QStringLiteral("Connection Options"));
    QMenu *utility = setup->addMenu(QStringLiteral("&Utility"));
    utility->setObjectName(QStringLiteral("Utility1"));
    ConvertEDIReceiver1 = addItem(utility, "ConvertEDIReceiver1", QStringLiteral("&Convert EDI Receivers"),
                                  &TfrmMain::ConvertEDIReceiver1Click);
    UpdateECRtov31 = addItem(utility, "UpdateECRtov31", QStringLiteral("&Update ECR to v3"), &TfrmMain::UpdateECRtov31Click);
    updatePPN = addItem(utility, "updatePPN", QStringLiteral("Update &Insurances for PPN"), &TfrmMain::updatePPNClick);

    QMenu *help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    OnlineHelp1 = addItem(help, "OnlineHelp1", QStringLiteral("&Online Help"), &TfrmMain::OnlineHelp1Click);
    Clearinghouse1 = addItem(help, "Clearinghouse1", QStringLiteral("&Clearinghouse/EDI Vendor"), &TfrmMain::Clearinghouse1Click);
    AboutTessaline1 = addItem(help, "AboutTessaline1", QStringLiteral("&About Tessaline"), &TfrmMain::AboutTessaline1Click);

    ExitProgram = addItem(nullptr, "ExitProgram", QStringLiteral("E&xit"), &TfrmMain::ExitProgramClick, QStringLiteral("Exit Tessaline"));
    // Two items without name or caption keep the version apart from the commands.
    informationItems_ << MainMenu1->addAction(QString()) << MainMenu1->addAction(QString());
    for (QAction *blank : std::as_const(informationItems_))
        blank->setEnabled(false);
    QString versionError;
    const QString version = corvessa::GetVersionString({}, &versionError);
    // If the version cannot be read, only the label is shown. The item has no entry in commands_,
    // so updateCommandStates never disables it.
    EDIVersion1 = addItem(nullptr, "EDIVersion1", QStringLiteral("EDI Version: ") + (versionError.isEmpty() ? version : QString()),
                          nullptr);
    // The version is information, not a command: readable, and it says so when pointed at.
    EDIVersion1->setStatusTip(QStringLiteral("The version of this program."));
    informationItems_ << EDIVersion1;

    MainMenu1->setStyle(menuStyle);
    // A style set on a widget does not pass to its children, so each menu gets it separately.
    // findChildren also searches below the top level and so reaches the Utility submenu, but a
    // menu added after this loop would miss the style.
    for (QMenu *menu : MainMenu1->findChildren<QMenu *>())
        menu->setStyle(menuStyle);
    // F10 opens the first menu, as Alt does with the arrow keys; Alt with a menu's letter opens that menu.
    menukeys::install(this, MainMenu1);
}

QString TfrmMain::caption(const QAction *item)
{
    // The text without its mnemonic markers: "E&xit" reads "Exit", "&&" stands for "&".
    QString text;
    // For "E&RA 835 Setup" the loop copies "E", steps over "&" and copies "R" in its place, which
    // gives "ERA 835 Setup". A "&" in last position is copied as it is.
    const QString marked = item->text();
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked.at(i) == QLatin1Char('&') && i + 1 < marked.size())
            ++i;
        text += marked.at(i);
    }
    return text;
}

void TfrmMain::addButton(const char *name, QAction *item, QStyle::StandardPixmap image)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    // The picture belongs to the command, so the button keeps it when the command is enabled or disabled.
    item->setIcon(style()->standardIcon(image));
    // The button takes its icon, tips, enabled state and click from the action. Its own tool tip
    // must be set afterwards, or this call would replace it.
    button->setDefaultAction(item);
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(39, 38);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The button's hint is the menu item's hint, or its caption when the item has none.
    button->setToolTip(buttonHint(item));
    ToolBar1->addWidget(button);
}

QString TfrmMain::buttonHint(const QAction *item) const
{
    // The cast only matches the key type of hints_; the action is not changed. An action without
    // an entry yields an empty hint and so falls back to its caption.
    const QString hint = hints_.value(const_cast<QAction *>(item));
    return hint.isEmpty() ? caption(item) : hint;
}

void TfrmMain::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("Tool Bar"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    // The items come from buildMenus, so a command must have its menu item before it can have a
    // button here.
    addButton("tbSendClaims", SendClaims1, QStyle::SP_ArrowForward);
    addButton("tbPrimaryEOB", PrimaryEOBs1, QStyle::SP_FileDialogDetailedView);
    addButton("tbDownload", DownloadReports1, QStyle::SP_ArrowDown);
    addButton("tbViewClaimResponses", ViewClaimResponses1, QStyle::SP_FileDialogContentsView);
    addButton("tbClaimTracking", ClaimTracking1, QStyle::SP_FileDialogInfoView);
    addButton("tbViewERA835", ViewERA8351, QStyle::SP_FileIcon);
    ToolBar1->addSeparator();
    addButton("tbProgramSetup", ProgramSetup, QStyle::SP_ComputerIcon);
    addButton("tbClaimsSetup", ClaimsSetup, QStyle::SP_DriveFDIcon);
    addButton("tbERA835Setup", ERA835Setup, QStyle::SP_DirIcon);
    addButton("tbConnectionSetup", ConnectionSetup, QStyle::SP_DriveNetIcon);
    ToolBar1->addSeparator();
    addButton("tbUpdates", Updates1, QStyle::SP_BrowserReload);
    addButton("tbExit", Exit1, QStyle::SP_DialogCloseButton);
}

// Fills the table that decides when each command is enabled. The conditions are stored as
// functions and run again at every check, so targets, dmQuery_ and values_ may still change after
// this call. An action left out of the table is never enabled or disabled by updateCommandStates.
void TfrmMain::defineCommands()
{
    const auto always = [] { return true; };
    // Needed for the commands whose handlers use dmQuery_ directly; with a null pointer they stay
    // disabled, and so the handlers don't test it themselves.
    const auto database = [this] { return dmQuery_ != nullptr; };
    // Takes both conditions by value, because the temporaries passed in from the table are gone by
    // the time the combined function runs.
    const auto both = [](std::function<bool()> a, std::function<bool()> b) { return [a, b] { return a() && b(); }; };
    using S = Start;
    using N = Needs;
    // Menu item, start, needs, target, what the target is, own rule.
    commands_ = {
        {Support1, S::Immediately, N::Nothing, has(targets.showProgramSetup), QStringLiteral("Program Setup"), {}},
        {Updates1, S::Immediately, N::Nothing, has(targets.checkForUpdates), QStringLiteral("The update check"), {}},
        {BackupReports2, S::Immediately, N::Practice, has(targets.backupRestore), QStringLiteral("Backup and restore of the reports"), {}},
        {FileMaintenace1, S::Immediately, N::Practice, has(targets.fileMaintenance), QStringLiteral("File maintenance of the reports"), {}},
        {Exit1, S::Immediately, N::Nothing, always, {}, {}},
        {SendClaims1, S::AfterTimer, N::Practice, has(targets.sendClaims), QStringLiteral("The Electronic Claims window"), {}},
        {PrimaryEOBs1, S::AfterTimer, N::Practice, has(targets.primaryEOBs), QStringLiteral("The Secondary EDI Claims List"), {}},
        {DownloadReports1, S::AfterTimer, N::Practice, both(database, has(targets.receiveOnly)), QStringLiteral("Downloading reports"), {}},
        {ViewClaimResponses1, S::AfterTimer, N::Practice, has(targets.viewClaimResponses), QStringLiteral("The reports window"), {}},
        {ClaimTracking1, S::AfterTimer, N::Practice, has(targets.claimTracking), QStringLiteral("The claim tracker"),
         [this] { return values_.ClearinghouseCode == QLatin1String("AVAILITY") ? QString() : kTrackingOnlyAvaility; }},
        {ViewERA8351, S::AfterTimer, N::Practice, both(database, has(targets.viewEra835)), QStringLiteral("The 835 viewer"), {}},
        {OpenSavedReport1, S::Immediately, N::Practice, has(targets.openSavedReport), QStringLiteral("The verification report"), {}},
        {ProgramSetup, S::AfterTimer, N::Nothing, has(targets.showProgramSetup), QStringLiteral("Program Setup"), {}},
        {ClaimsSetup, S::AfterTimer, N::Practice, has(targets.claimsSetup), QStringLiteral("Claim Options"), {}},
        {ERA835Setup, S::AfterTimer, N::Practice, has(targets.era835Setup), QStringLiteral("ERA 835 Setup"), {}},
        {ConnectionSetup, S::Immediately, N::Practice, has(targets.connectionSetup), QStringLiteral("Connection Setup"), {}},
        {ConvertEDIReceiver1, S::Immediately, N::Practice, has(targets.convertEdiReceivers), QStringLiteral("The conversion of EDI receivers"), {}},
        {UpdateECRtov31, S::Immediately, N::Practice, database, QStringLiteral("The practice database"), {}},
        {updatePPN, S::Immediately, N::Practice, database, QStringLiteral("The practice database"), {}},
        {OnlineHelp1, S::Immediately, N::Nothing, always, {}, {}},
        {Clearinghouse1, S::Immediately, N::Practice, has(targets.clearinghouseVendor), QStringLiteral("The Clearinghouse/EDI Vendor window"), {}},
        {AboutTessaline1, S::AfterTimer, N::Nothing, has(targets.about), QStringLiteral("The about box"), {}},
        {ExitProgram, S::Immediately, N::Nothing, always, {}, {}},
    };
}

// Returns why a command cannot be used, or an empty text when it can. The tests run from the most
// general to the most specific and the first failure wins. For example, after
// setStartupComplete(false) SendClaims1 still reports kNotStarted, because ready_ is not yet set,
// and reports kNoPractice only after the timer has set it. BackupReports2, which doesn't wait for
// the timer, reports kNoPractice at once.
QString TfrmMain::reasonDisabled(const Command &command) const
{
    const bool started = command.start == Start::Immediately ? startupComplete_ : ready_;
    if (!started)
        return kNotStarted;
    if (command.needs == Needs::Practice && !activitiesUsable_)
        return kNoPractice;
    // Each entry must supply this function, since calling an empty std::function throws. The own
    // rule below is optional and therefore tested before it is called.
    if (!command.available())
        return command.what + QStringLiteral(" is not available yet.");
    // The rule follows the same convention as this method: an empty text means there is no
    // objection.
    return command.rule ? command.rule() : QString();
}

// Recomputes every entry from the current flags and targets. The result is a snapshot, so call it
// again after changing anything that a condition reads, or the menus keep the old state.
void TfrmMain::updateCommandStates()
{
    for (const Command &command : commands_) {
        const QString reason = reasonDisabled(command);
        command.action->setEnabled(reason.isEmpty());
        // Enabled: the hint. Disabled: why, so that pointing at the item tells what is missing.
        const QString hint = hints_.value(command.action);
        command.action->setStatusTip(reason.isEmpty() ? hint : reason);
    }
    // This loop has to come after the one above. A button copies the tips of its default action
    // each time that action changes, which would wipe out a tool tip set earlier, and the enabled
    // state read here must already be the new one.
    for (QToolButton *button : ToolBar1->findChildren<QToolButton *>()) {
        QAction *item = button->defaultAction();
        // The tool bar's own overflow button is a QToolButton too, but has no default action.
        if (!item)
            continue;
        const QString hint = buttonHint(item);
        // A disabled button shows two lines, its hint and below it the reason that the first loop
        // left in the status tip.
        button->setToolTip(item->isEnabled() ? hint : hint + QStringLiteral("\n") + item->statusTip());
        button->setStatusTip(item->statusTip());
    }
}

// Works the states out afresh without touching the actions, so it can differ from the screen if a
// condition has changed since the last updateCommandStates.
std::vector<TfrmMain::CommandState> TfrmMain::commandTable() const
{
    std::vector<CommandState> table;
    for (const Command &command : commands_) {
        const QString reason = reasonDisabled(command);
        table.push_back({command.action, reason.isEmpty(), reason});
    }
    return table;
}

void TfrmMain::setStartupComplete(bool activitiesUsable)
{
    // Opens the commands marked Immediately and lets the next tick of Timer1 go on to the others.
    // Both flags must be set before the update, since reasonDisabled reads them.
    startupComplete_ = true;
    activitiesUsable_ = activitiesUsable;
    updateCommandStates();
}

void TfrmMain::Timer1Timer()
{
    // Ticks can arrive while start-up still creates windows: wait until every one exists.
    if (!startupComplete_)
        return;
    // Stopped before the update check, so that no further tick enters this method if the check
    // lets events run. It also makes the rest happen only once.
    Timer1->stop();
    if (targets.startupUpdateCheck) {
        // The silent check may fail (no network, unreadable list); the activities are enabled
        // all the same.
        try {
            targets.startupUpdateCheck();
        } catch (const std::exception &) {
        }
    }
    // Set only after the check has returned, so commands marked AfterTimer stay disabled while it
    // runs. The signal goes out last, when the menus and the title already show the ready state.
    ready_ = true;
    updateCommandStates();
    setWindowTitle(kReadyCaption);
    emit ready();
}

// The common way for handlers to run their work, with the window's prompter passed along. Exit and
// online help do without it: the first two only close the window, and the last reports its own
// failure.
void TfrmMain::run(const std::function<void()> &command)
{
    platform::runCommand(&prompter_, command);
}

void TfrmMain::Support1Click()
{
    // Handlers call their target without testing it. They rely on the command table, because a
    // disabled action doesn't emit triggered and an empty target keeps its action disabled. This
    // one opens the same target as ProgramSetupClick, with 3 in place of 0, and does not use the
    // returned value.
    run([this] { targets.showProgramSetup(3); });
}

void TfrmMain::Updates1Click()
{
    run([this] { targets.checkForUpdates(false, false); });
}

void TfrmMain::BackupReports2Click()
{
    // The program ends after a backup or a restore, whatever the user chose in its window; an error
    // ends only the command, and the main window stays usable.
    run([this] {
        // If this throws, close() is not reached.
        targets.backupRestore();
        close();
    });
}

void TfrmMain::FileMaintenace1Click()
{
    // It says what it will do and asks first, and tells what it did.
    run([this] {
        // Any answer but Yes leaves before a table is touched, and that includes the No of a
        // prompter that has no display.
        if (!prompter_.askYesNo(QStringLiteral(
                "File Maintenance rebuilds the indexes of the reports list and of the 835 list and compacts the "
                "reports folder's tables. No report or remittance is changed or removed. Run it now?")))
            return;
        // An exception here skips the message below, so success is reported only when the work has
        // finished.
        targets.fileMaintenance();
        prompter_.showMessage(QStringLiteral("File Maintenance is done: the reports list and the 835 list were "
                                             "re-indexed and the reports folder's tables compacted."));
    });
}

void TfrmMain::Exit1Click()
{
    close();
}

void TfrmMain::ExitProgramClick()
{
    close();
}

void TfrmMain::SendClaims1Click()
{
    run([this] { targets.sendClaims(); });
}

void TfrmMain::PrimaryEOBs1Click()
{
    run([this] { targets.primaryEOBs(); });
}

void TfrmMain::DownloadReports1Click()
{
    run([this] {
        // The receiver row's own value counts here, not the run-wide default submitter ID.
        platform::db::Query row = dmQuery_->receivers.qryEDIReceiver(values_.ReceiverCode);
        // A receiver code without a row and a row with an empty ID end in the same message, and
        // nothing is downloaded.
        if (row.next() && !row.text(QStringLiteral("Submitter ID 1")).isEmpty())
            targets.receiveOnly();
        else
            prompter_.showMessage(QStringLiteral("You do not have a submitter ID 1 for this EMC/EDI Receiver."));
    });
}

void TfrmMain::ViewClaimResponses1Click()
{
    run([this] { targets.viewClaimResponses(); });
}

void TfrmMain::ClaimTracking1Click()
{
    run([this] { targets.claimTracking(values_.reportsFolder); });
}

void TfrmMain::ViewERA8351Click()
{
    // eraExportFolder is optional and is not part of the command's condition, so it is tested
    // here; without it the viewer gets an empty folder.
    run([this] { targets.viewEra835(values_.remittanceFolder(), targets.eraExportFolder ? targets.eraExportFolder() : QString()); });
}

void TfrmMain::OpenSavedReport1Click()
{
    run([this] {
        prompter_.showMessage(QStringLiteral(
            "This function is used to open previously saved EMC verification reports. The program will show you the "
            "last report you viewed. You have to click on the Open icon (folder at the top) and select the report that "
            "you saved."));
        targets.openSavedReport();
    });
}

void TfrmMain::ProgramSetupClick()
{
    run([this] {
        const bool forceUpdate = targets.showProgramSetup(0);
        // The table checks only showProgramSetup for this command, so the update target may be
        // missing and needs its own test. The second argument is true here and false in
        // Updates1Click.
        if (forceUpdate && targets.checkForUpdates)
            targets.checkForUpdates(false, true);
    });
}

void TfrmMain::ClaimsSetupClick()
{
    run([this] { targets.claimsSetup(); });
}

void TfrmMain::ERA835SetupClick()
{
    run([this] { targets.era835Setup(); });
}

void TfrmMain::ConnectionSetupClick()
{
    run([this] { targets.connectionSetup(); });
}

void TfrmMain::ConvertEDIReceiver1Click()
{
    run([this] { targets.convertEdiReceivers(values_.dictionaryPath); });
}

void TfrmMain::UpdateECRtov31Click()
{
    // The receivers of the older program ("QUILLON.EXE") become this program's: those whose
    // "Program File" is this program's own name. Renaming them to another name would hide every
    // receiver, and so every claim, from this program.
    run([this] {
        dmQuery_->receivers.updtV3(QString::fromLatin1(corvessa::ProgramFileName), QStringLiteral("QUILLON.EXE"));
    });
}

void TfrmMain::updatePPNClick()
{
    run([this] {
        // Both questions default to No, but they weigh differently. No to this one leaves
        // everything unchanged, while No to the next still runs an update, through updtPPN_now
        // instead of updtPPN_ow.
        if (!prompter_.askYesNo(QStringLiteral("Add \"6F XZCP34\" to Insurance EDI Sub ID?"), platform::Prompter::Answer::No))
            return;
        if (prompter_.askYesNo(QStringLiteral("Do you wish to overwrite existing values?"), platform::Prompter::Answer::No))
            dmQuery_->receivers.updtPPN_ow();
        else
            dmQuery_->receivers.updtPPN_now();
    });
}

void TfrmMain::OnlineHelp1Click()
{
    const QString address = onlineHelpAddress();
    // A false result means that the address was not opened, so the message shows it for the user
    // to copy.
    if (!openUrl(QUrl(address)))
        prompter_.showMessage(QStringLiteral("No web browser could be opened to show the online help. Open %1 in a "
                                             "web browser.")
                                  .arg(address),
                              platform::Prompter::Icon::Warning);
}

void TfrmMain::Clearinghouse1Click()
{
    run([this] { targets.clearinghouseVendor(); });
}

void TfrmMain::AboutTessaline1Click()
{
    run([this] { targets.about(); });
}

// Describes the window as text, one line per item: the caption first, then the menus in order,
// then the buttons. A usable Exit in the File menu reads "menu|/File|Exit1|Exit|enabled".
QString TfrmMain::stateReport() const
{
    // The reason comes from the status tip, so the report shows what the last updateCommandStates
    // wrote and does not recompute it.
    const auto state = [](const QAction *action) {
        return action->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled|") + action->statusTip();
    };
    QStringList lines{QStringLiteral("caption|") + windowTitle()};
    // A std::function, because the lambda calls itself and needs a name it can capture.
    const std::function<void(const QString &, const QList<QAction *> &)> walk =
        [&](const QString &path, const QList<QAction *> &actions) {
            for (QAction *action : actions) {
                if (action->isSeparator())
                    continue;
                if (QMenu *sub = action->menu()) {
                    // A submenu has no line of its own and appears only in the path of its items,
                    // such as "/Setup/Utility". Items directly on the menu bar have an empty path.
                    walk(path + QLatin1Char('/') + caption(action), sub->actions());
                    continue;
                }
                // The four-argument form of arg() fills all places in one pass, so a "%1" inside a
                // caption or a reason would not be replaced in turn.
                lines << QStringLiteral("menu|%1|%2|%3|%4").arg(path, action->objectName(), caption(action), state(action));
            }
        };
    walk(QString(), MainMenu1->actions());
    for (const QToolButton *button : ToolBar1->findChildren<QToolButton *>()) {
        if (QAction *item = button->defaultAction())
            lines << QStringLiteral("button|%1|%2|%3").arg(button->objectName(), buttonHint(item), state(item));
    }
    // The last line ends with a line break as well, like the others.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
