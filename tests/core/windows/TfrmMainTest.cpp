/*
 * Drives the main window through its actions, click methods and timer method, and checks what each
 * step leaves in captions, enabled states, status tips, the prompter's record and the practice
 * database. A test builds a TfrmMain on the fixture's run values and scripted prompter, then puts
 * lambdas into its targets, so that a command ends in a counter, a list or a thrown exception.
 * Order matters: targets first, then setStartupComplete, then Timer1Timer, because the activities
 * become enabled only at that tick. Tests that call click methods directly skip this sequence,
 * since those methods run whether or not the action is enabled.
 */
#include "core/windows/TfrmMain.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::PracticeFixture;

namespace {

// The same words are expected as status tip, as status bar message and as the last field of a
// disabled button's report line, so the three places must agree exactly.
const QString kNotStarted = QStringLiteral("Available once the program has finished starting.");

// An empty result means that none of these six can be run yet. They are the same six that
// giveTargets supplies, so a missing target cannot be what keeps them disabled.
QStringList activityItems(const TfrmMain &w)
{
    QStringList enabled;
    for (QAction *a : {w.SendClaims1, w.PrimaryEOBs1, w.ViewClaimResponses1, w.ClaimTracking1, w.ClaimsSetup, w.AboutTessaline1})
        if (a->isEnabled())
            enabled << a->objectName();
    return enabled;
}

// GoogleTest builds a new fixture object for each test, so queued answers, recorded messages and
// run values do not carry over from one test to the next.
class MainWindow : public ::testing::Test {
protected:
    testsupport::IsolatedUser user;
    testsupport::ScriptedPrompter prompter;
    // The window must go on reading this object after it is built: tests change the receiver code,
    // the clearinghouse code and the reports folder later and expect the next command to use the
    // new value.
    RunValues values;

    // Fills six targets and leaves the others empty, so that one window shows both outcomes of the
    // tick: SendClaims1 becomes enabled while ERA835Setup, having no target, stays disabled. The
    // bodies do nothing because it is the presence of a target that counts.
    void giveTargets(TfrmMain &w)
    {
        w.targets.sendClaims = [] {};
        w.targets.primaryEOBs = [] {};
        w.targets.viewClaimResponses = [] {};
        w.targets.claimTracking = [](const QString &) {};
        w.targets.claimsSetup = [] {};
        w.targets.about = [] {};
    }
    // Gives each menu command that needs a target one that does nothing. The targets
    // startupUpdateCheck and eraExportFolder stay unset here; tests that need them set them
    // themselves.
    static void giveEveryTarget(TfrmMain &w)
    {
        // False means that no forced update check was asked for, so running Program Setup does not
        // lead on to checkForUpdates.
        w.targets.showProgramSetup = [](int) { return false; };
        w.targets.checkForUpdates = [](bool, bool) {};
        w.targets.backupRestore = w.targets.fileMaintenance = w.targets.sendClaims = w.targets.primaryEOBs = [] {};
        w.targets.receiveOnly = w.targets.viewClaimResponses = w.targets.openSavedReport = w.targets.claimsSetup = [] {};
        w.targets.era835Setup = w.targets.connectionSetup = w.targets.clearinghouseVendor = w.targets.about = [] {};
        w.targets.claimTracking = w.targets.convertEdiReceivers = [](const QString &) {};
        w.targets.viewEra835 = [](const QString &, const QString &) {};
    }
};

// Nothing but the constructor has run here, so these captions and the title must be in place
// before any target, data module or start-up signal arrives.
TEST_F(MainWindow, MenusCarryTheirCaptions)
{
    TfrmMain w(values, prompter);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaline... Initializing windows"));
    QStringList menus;
    for (QAction *a : w.MainMenu1->actions())
        menus << TfrmMain::caption(a);
    // The first five entries are the menus proper. The last one carries the version and is
    // compared by its beginning, so a change after "4." does not break the test.
    EXPECT_EQ(menus.mid(0, 5), (QStringList{"File", "Activities", "Setup", "Help", "Exit"}));
    EXPECT_TRUE(menus.last().startsWith(QStringLiteral("EDI Version: 4.")));
    EXPECT_EQ(TfrmMain::caption(w.FileMaintenace1), QStringLiteral("File Maintenance"));
    EXPECT_EQ(TfrmMain::caption(w.PrimaryEOBs1), QStringLiteral("Enter Primary EOBs for EMC Secondaries"));
    // QTimer counts in milliseconds, so this is half a second between ticks. The tests call
    // Timer1Timer themselves and do not wait for it.
    EXPECT_EQ(w.Timer1->interval(), 500);
    // A report line holds kind, object name, hint and state, parted by bars. The reason that
    // follows "disabled" is left out of this search.
    EXPECT_TRUE(w.stateReport().contains(QStringLiteral("button|tbClaimTracking|Advanced Claim Tracking|disabled")));
    // The tool bar's menu (right click, or the Menu key) names the tool bar as the clerk sees it.
    const std::unique_ptr<QMenu> bars(w.createPopupMenu());
    // QMainWindow hands this menu over to its caller, hence the unique_ptr, and returns null when
    // it has nothing to list. The assertion stops the test before the loop would use a null
    // pointer.
    ASSERT_TRUE(bars);
    QStringList shown;
    for (QAction *a : bars->actions())
        shown << a->text();
    EXPECT_EQ(shown, QStringList{"Tool Bar"});
}

// Completes start-up but does not run the timer's tick, so the activities must still be disabled
// although their targets exist. A command that is enabled here does not depend on the tick.
TEST_F(MainWindow, ItemsAndButtonsCarryTheirCaptionsHintsAndStartStates)
{
    TfrmMain w(values, prompter);
    // Every command has its target: the start states alone decide.
    giveEveryTarget(w);
    // The utilities on receivers and carriers need the data module.
    const platform::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0))};
    // No database is opened on it. For the two utilities to be enabled it is enough that the
    // window has a data module at all.
    TdmQuery dm{clock};
    w.setDataModule(&dm);
    w.setStartupComplete(true);

    // An empty hint means that the action has none of its own: the tool tip then falls back to the
    // caption, while the status tip of an enabled action stays empty.
    struct Item { QAction *action; const char *caption; const char *hint; bool enabledAtStart; };
    const Item items[] = {
        {w.Support1, "Support", "", true},
        {w.Updates1, "Check for program updates", "Check for Program Updates", true},
        {w.BackupReports2, "Backup or Restore Reports", "", true},
        {w.FileMaintenace1, "File Maintenance", "", true},
        {w.Exit1, "Exit", "Exit Tessaline", true},
        {w.SendClaims1, "Send Electronic Claims", "", false},
        {w.PrimaryEOBs1, "Enter Primary EOBs for EMC Secondaries", "", false},
        {w.DownloadReports1, "Download Reports", "", false},
        {w.ViewClaimResponses1, "View Claim Responses", "", false},
        {w.ClaimTracking1, "Claim Tracking", "Advanced Claim Tracking", false},
        {w.ViewERA8351, "View ERA 835", "View 835 ERA Reports", false},
        {w.OpenSavedReport1, "Open Saved Report", "", true},
        {w.ProgramSetup, "Program Setup", "", false},
        {w.ClaimsSetup, "Electronic Claims Setup", "", false},
        {w.ERA835Setup, "ERA 835 Setup", "", false},
        {w.ConnectionSetup, "Connection", "Connection Options", true},
        {w.ConvertEDIReceiver1, "Convert EDI Receivers", "", true},
        {w.UpdateECRtov31, "Update ECR to v3", "", true},
        {w.updatePPN, "Update Insurances for PPN", "", true},
        {w.OnlineHelp1, "Online Help", "", true},
        {w.Clearinghouse1, "Clearinghouse/EDI Vendor", "", true},
        {w.AboutTessaline1, "About Tessaline", "", false},
        {w.ExitProgram, "Exit", "Exit Tessaline", true},
    };
    for (const Item &item : items) {
        EXPECT_EQ(TfrmMain::caption(item.action), QString::fromLatin1(item.caption)) << item.caption;
        // The first character of an empty C string is zero, which selects the caption. Support1
        // therefore expects the tool tip "Support", while Exit1 expects "Exit Tessaline" and not
        // "Exit".
        EXPECT_EQ(item.action->toolTip(), QString::fromLatin1(*item.hint ? item.hint : item.caption)) << item.caption;
        EXPECT_EQ(item.action->isEnabled(), item.enabledAtStart) << item.caption;
        // Enabled: the hint in the status bar; disabled: why.
        EXPECT_EQ(item.action->statusTip(), item.enabledAtStart ? QString::fromLatin1(item.hint) : kNotStarted) << item.caption;
    }

    QStringList buttons;
    for (const QString &line : w.stateReport().split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("button|")))
            buttons << line;
    }
    // The whole list is compared, so the order of the buttons counts too. A disabled button has
    // the reason as a fifth field; an enabled one ends after four. Buttons show the hint where
    // there is one: "Advanced Claim Tracking" here, against "Claim Tracking" in the menu.
    EXPECT_EQ(buttons, (QStringList{
                           "button|tbSendClaims|Send Electronic Claims|disabled|" + kNotStarted,
                           "button|tbPrimaryEOB|Enter Primary EOBs for EMC Secondaries|disabled|" + kNotStarted,
                           "button|tbDownload|Download Reports|disabled|" + kNotStarted,
                           "button|tbViewClaimResponses|View Claim Responses|disabled|" + kNotStarted,
                           "button|tbClaimTracking|Advanced Claim Tracking|disabled|" + kNotStarted,
                           "button|tbViewERA835|View 835 ERA Reports|disabled|" + kNotStarted,
                           "button|tbProgramSetup|Program Setup|disabled|" + kNotStarted,
                           "button|tbClaimsSetup|Electronic Claims Setup|disabled|" + kNotStarted,
                           "button|tbERA835Setup|ERA 835 Setup|disabled|" + kNotStarted,
                           "button|tbConnectionSetup|Connection Options|enabled",
                           "button|tbUpdates|Check for Program Updates|enabled",
                           "button|tbExit|Exit Tessaline|enabled",
                       }));
}

// Runs four start-ups, each on a new window, and calls the tick twice: once before start-up is
// reported complete, when it must change nothing, and once after.
TEST_F(MainWindow, StartTimerEnablesActivitiesThatHaveTargets)
{
    // The member usable is what setStartupComplete is given; tracking and others are the states
    // expected after the tick for Claim Tracking and for Send Claims.
    struct Case { const char *code; bool usable; bool tracking; bool others; };
    // AVAILITY with a usable practice enables both. CAREVU and the empty code lose Claim Tracking
    // alone. AVAILITY with an unusable practice loses both, so the right code does not make up for
    // a missing database.
    for (const Case c : {Case{"AVAILITY", true, true, true}, Case{"CAREVU", true, false, true}, Case{"", true, false, true},
                         Case{"AVAILITY", false, false, false}}) {
        values.ClearinghouseCode = QString::fromLatin1(c.code);
        TfrmMain w(values, prompter);
        giveTargets(w);
        w.Timer1Timer();   // start-up not complete yet: nothing happens
        EXPECT_FALSE(w.isReady());
        EXPECT_TRUE(activityItems(w).isEmpty());

        // False still counts as the end of start-up: Exit becomes enabled and the next tick does
        // its work, but commands that need the practice stay off.
        w.setStartupComplete(c.usable);
        EXPECT_TRUE(w.Exit1->isEnabled());
        EXPECT_FALSE(w.SendClaims1->isEnabled());   // only after the timer's tick
        w.Timer1Timer();
        // The tick stops its own timer once start-up is complete, so the work done there is not
        // repeated every half second.
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaline"));
        EXPECT_EQ(w.ClaimTracking1->isEnabled(), c.tracking) << c.code;
        EXPECT_EQ(w.SendClaims1->isEnabled(), c.others) << c.code;
        // Holds in the fourth case as well: About needs the tick and a target, but no usable
        // practice.
        EXPECT_TRUE(w.AboutTessaline1->isEnabled());
        // Without a target a command stays disabled, and every disabled command says why.
        EXPECT_FALSE(w.ERA835Setup->isEnabled());
        EXPECT_FALSE(w.ViewERA8351->isEnabled());
        const QString noPractice = "Not available: the practice database or the program's folders could not be used at start.";
        // An unusable practice outranks the other reasons. ERA 835 Setup lacks a target in all
        // four cases, yet in the last one the tip names the database and folders.
        EXPECT_EQ(w.ERA835Setup->statusTip(), c.usable ? "ERA 835 Setup is not available yet." : noPractice);
        EXPECT_EQ(w.ClaimTracking1->statusTip(),
                  c.tracking ? "Advanced Claim Tracking"
                             : (c.usable ? "Claim tracking is offered only for the AVAILITY clearinghouse." : noPractice));
        // The table and the actions must tell the same story: the enabled state matches, and a
        // reason is present exactly when the command is disabled.
        for (const TfrmMain::CommandState &row : w.commandTable()) {
            EXPECT_EQ(row.action->isEnabled(), row.enabled) << row.action->objectName().toStdString();
            EXPECT_EQ(row.reason.isEmpty(), row.enabled) << row.action->objectName().toStdString();
            if (!row.enabled) {
                EXPECT_EQ(row.action->statusTip(), row.reason);
            }
        }
    }
}

// The whole menu from the keyboard: every menu and item has a letter of its own within its menu, and
// Alt with a menu's letter, then the item's letter (through a submenu's letter where there is one),
// runs every enabled command. Alt alone and F10 bring the menu bar into use; Escape leaves it.
TEST_F(MainWindow, EveryEnabledCommandIsReachedByKeyPresses)
{
    TfrmMain w(values, prompter);
    giveEveryTarget(w);
    // Stands in for the system's browser, so that commands which open a page report success
    // without leaving the test.
    w.openUrl = [](const QUrl &) { return true; };
    // Must be set before the tick. With another code Claim Tracking would stay disabled, its keys
    // would run nothing, and the check on its path would fail.
    values.ClearinghouseCode = QStringLiteral("AVAILITY");
    const platform::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0))};
    TdmQuery dm{clock};   // no database open: the commands on it say so through the prompter
    w.setDataModule(&dm);
    w.setStartupComplete(true);
    w.Timer1Timer();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QStringList run;
    // The action pointer is captured by value because row ends with each pass of the loop. The
    // list is captured by reference, so it must exist for as long as keys are pressed.
    for (const TfrmMain::CommandState &row : w.commandTable())
        QObject::connect(row.action, &QAction::triggered, &w, [&run, a = row.action] { run << a->objectName(); });

    // The keys that reach each command, walked from the menu bar down.
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(w.MainMenu1->actions(), &faults, w.informationItems());
    EXPECT_EQ(faults, QStringList{});

    for (const testsupport::KeyPath &path : paths) {
        const std::string name = path.item->objectName().toStdString();
        if (!w.isVisible()) {   // the Exit commands and Backup end the program
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << name;
        }
        // Cleared for each path, so the comparison below demands exactly one trigger: keys that
        // ran a second command, or the same one twice, would fail it.
        run.clear();
        QString why;
        ASSERT_TRUE(testsupport::pressKeys(&w, path, &why)) << name << ": " << why.toStdString();
        EXPECT_EQ(run, QStringList{path.item->objectName()}) << name;
        // A menu left open would take the next path's key presses, so one failure would spoil the
        // paths after it.
        EXPECT_FALSE(QApplication::activePopupWidget()) << name;
    }
    // The loop tries just the paths it was given. This count is what reveals a command that has no
    // path at all.
    EXPECT_EQ(paths.size(), qsizetype(w.commandTable().size()));

    // F10 opens the first menu; Alt alone marks it, and Down opens it.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), w.findChild<QMenu *>(QStringLiteral("File1")));
    // EXPECT does not end the test, so the popup may be null here if F10 failed to open the menu.
    if (QWidget *menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, Qt::Key_Escape);
    // Leaving takes two presses: the first, sent to the menu, closes it, and this one, sent to the
    // menu bar, gives up the marked entry.
    QTest::keyClick(w.MainMenu1, Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    QTest::keyClick(&w, Qt::Key_Alt);
    EXPECT_EQ(w.MainMenu1->activeAction(), w.findChild<QMenu *>(QStringLiteral("File1"))->menuAction());
    QTest::keyClick(w.MainMenu1, Qt::Key_Down);
    EXPECT_EQ(QApplication::activePopupWidget(), w.findChild<QMenu *>(QStringLiteral("File1")));
    // Closes the menu so that no popup is still open when the window is destroyed at the end of
    // the test.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
}

// Pointing at a disabled menu item shows why it is disabled in the status bar.
TEST_F(MainWindow, PointingAtADisabledItemShowsWhy)
{
    TfrmMain w(values, prompter);
    w.show();
    auto *activities = w.findChild<QMenu *>(QStringLiteral("Activities1"));
    ASSERT_TRUE(activities);
    w.MainMenu1->setActiveAction(activities->menuAction());   // opened from the menu bar, as the user does
    // The window has had neither targets nor a start-up signal. Were the item enabled, the message
    // below would be its hint, and the test would prove nothing about reasons.
    ASSERT_FALSE(w.PrimaryEOBs1->isEnabled());
    activities->setActiveAction(w.PrimaryEOBs1);
    EXPECT_EQ(w.statusBar()->currentMessage(), kNotStarted);
    activities->hide();
}

TEST_F(MainWindow, FailingUpdateCheckStillEnablesTheActivities)
{
    TfrmMain w(values, prompter);
    giveTargets(w);
    // Thrown from inside the tick. The tick must catch it and still go on to enable the activities
    // and set the final title; an escaping exception would fail the test.
    w.targets.startupUpdateCheck = [] { throw std::runtime_error("The update server cannot be reached."); };
    w.setStartupComplete(true);
    w.Timer1Timer();
    EXPECT_TRUE(w.SendClaims1->isEnabled());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaline"));
}

TEST_F(MainWindow, CommandErrorsAreShownAndProgramSetupMayForceTheUpdateCheck)
{
    TfrmMain w(values, prompter);
    // The click method is called with start-up still incomplete, because this test is about how an
    // error reaches the prompter and not about the enabled state.
    w.targets.sendClaims = [] { throw std::runtime_error("The claim file could not be written."); };
    // Each check as (silent, forced).
    QList<QPair<bool, bool>> checks;
    // Captured by reference below, so changing it later alters what the next closing of Program
    // Setup answers.
    bool forceTicked = true;
    w.targets.showProgramSetup = [&forceTicked](int tab) { return tab == 0 && forceTicked; };
    w.targets.checkForUpdates = [&checks](bool silent, bool force) { checks.append({silent, force}); };
    w.SendClaims1Click();
    EXPECT_EQ(prompter.shown, QStringList{"The claim file could not be written."});
    // The box counts as ticked at this point, so an empty list shows that Support does not open
    // the window on tab 0 and have its answer acted on.
    w.Support1Click();
    EXPECT_TRUE(checks.isEmpty());
    // "Force Update" ticked when Program Setup closes: a forced check, not an ordinary one.
    w.ProgramSetupClick();
    EXPECT_EQ(checks, (QList<QPair<bool, bool>>{{false, true}}));
    forceTicked = false;
    w.ProgramSetupClick();
    w.Updates1Click();
    // The second Program Setup, with the box unticked, adds no entry; the new pair comes from
    // Updates1Click alone, neither silent nor forced.
    EXPECT_EQ(checks, (QList<QPair<bool, bool>>{{false, true}, {false, false}}));

    // "View ERA 835": the reports folder's 835 folder and Program Setup's ERA export folder.
    values.reportsFolder = "/reports/";
    QStringList viewed;
    w.targets.viewEra835 = [&viewed](const QString &folder, const QString &eraExport) { viewed << folder << eraExport; };
    w.targets.eraExportFolder = [] { return QStringLiteral("/srv/era"); };
    w.ViewERA8351Click();
    // The folder keeps its closing slash: "/reports/" becomes "/reports/835/". Two entries also
    // mean that the target was called once.
    EXPECT_EQ(viewed, (QStringList{"/reports/835/", "/srv/era"}));
}

TEST_F(MainWindow, BackupOrRestoreEndsTheProgramUnlessItFails)
{
    // The prompter is shared by both passes, so the single message expected after the loop also
    // shows that the successful pass displayed none.
    for (const bool fails : {false, true}) {
        TfrmMain w(values, prompter);
        w.targets.backupRestore = [fails] {
            if (fails)
                throw std::runtime_error("The reports folder could not be read.");
        };
        w.show();
        w.BackupReports2Click();
        EXPECT_EQ(w.isVisible(), fails) << fails;
    }
    EXPECT_EQ(prompter.shown, QStringList{"The reports folder could not be read."});
}

// The commands that work on the practice database itself: Download Reports' check of the
// receiver row, and the utilities on receiver rows and carriers.
TEST_F(MainWindow, PracticeCommandsOnTheReceiverRowAndCarriers)
{
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    // DEMO01 gets a null string as its third value and DEMO02 the helper's default. That
    // difference alone decides below whether Download Reports goes ahead.
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"), QString());
    practice.addReceiver(QStringLiteral("DEMO02"), QStringLiteral("ENS"));
    practice.insert(QStringLiteral("MWINS"), {{"Code", "I1"}, {"EMC Sub ID", "KEEP"}});
    practice.insert(QStringLiteral("MWINS"), {{"Code", "I2"}, {"EMC Sub ID", ""}});
    const platform::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0))};
    TdmQuery dm{clock};
    dm.connDatapath.openFile(practice.dictionaryPath);
    values.ReceiverCode = QStringLiteral("DEMO01");
    values.submitterId = QStringLiteral("CORVESSA");   // the run-wide default does not count
    TfrmMain w(values, prompter);
    w.setDataModule(&dm);
    int received = 0;
    w.targets.receiveOnly = [&received] { ++received; };

    w.DownloadReports1Click();
    EXPECT_EQ(received, 0);
    EXPECT_EQ(prompter.shown, QStringList{"You do not have a submitter ID 1 for this EMC/EDI Receiver."});
    values.ReceiverCode = QStringLiteral("DEMO02");
    w.DownloadReports1Click();
    EXPECT_EQ(received, 1);

    // Reads through the fixture's own database object and not through dm, so a change counts only
    // if it can be seen outside the window's data module. An empty value keeps its place: "KEEP|"
    // is two rows, the second one empty.
    const auto column = [&practice](const char *sql) {
        QStringList texts;
        platform::db::Query q(practice.db, QString::fromLatin1(sql));
        q.exec();
        while (q.next())
            texts << q.value(0).toString();
        return texts.join(QLatin1Char('|'));
    };
    // The older program's receivers stay (or become) this program's: never renamed out of its sight.
    w.UpdateECRtov31Click();
    EXPECT_EQ(column(R"(SELECT "Program File" FROM "MWECR" ORDER BY "Code")"), QStringLiteral("QUILLON.EXE|QUILLON.EXE"));

    const auto subIds = [&column] { return column(R"(SELECT "EMC Sub ID" FROM "MWINS" ORDER BY "Code")"); };
    struct PpnCase { QList<bool> answers; const char *subIds; };
    // No to the first question changes nothing. Yes then No fills I2, which was empty, and keeps
    // I1's "KEEP". Yes twice overwrites I1 as well.
    for (const PpnCase &c : {PpnCase{{false}, "KEEP|"}, PpnCase{{true, false}, "KEEP|6F XZCP34"},
                             PpnCase{{true, true}, "6F XZCP34|6F XZCP34"}}) {
        // Each pass alters the carriers, so both rows are put back first: I1 to "KEEP" and I2 to
        // empty.
        practice.db.execute(R"(UPDATE "MWINS" SET "EMC Sub ID" = CASE "Code" WHEN 'I1' THEN 'KEEP' ELSE '' END)");
        prompter.shown.clear();
        prompter.defaults.clear();
        for (bool answer : c.answers)
            prompter.queue(answer);
        w.updatePPNClick();
        EXPECT_EQ(subIds(), QString::fromLatin1(c.subIds));
        EXPECT_EQ(prompter.shown.first(), QStringLiteral("Add \"6F XZCP34\" to Insurance EDI Sub ID?"));
        // As many questions as queued answers: after a No to the first question the second is not
        // asked.
        EXPECT_EQ(prompter.shown.size(), c.answers.size());
        // Both questions change the practice's carriers: Return changes nothing.
        EXPECT_EQ(prompter.defaults, std::vector<platform::Prompter::Answer>(c.answers.size(), platform::Prompter::Answer::No));
    }
}

}  // namespace
