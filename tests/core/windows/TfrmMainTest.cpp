#include "core/windows/TfrmMain.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QStringList activityItems(const TfrmMain &w)
{
    QStringList enabled;
    for (QAction *a : {w.SendClaims1, w.PrimaryEOBs1, w.ViewClaimResponses1, w.ClaimTracking1, w.ClaimsSetup, w.AboutTessaline1})
        if (a->isEnabled())
            enabled << a->objectName();
    return enabled;
}

class MainWindow : public ::testing::Test {
protected:
    testsupport::IsolatedUser user;
    platform::ScriptedPrompter prompter;
    RunValues values;

    void giveTargets(TfrmMain &w)
    {
        w.targets.sendClaims = [] {};
        w.targets.primaryEOBs = [] {};
        w.targets.viewClaimResponses = [] {};
        w.targets.claimTracking = [](const QString &) {};
        w.targets.claimsSetup = [] {};
        w.targets.about = [] {};
    }
};

TEST_F(MainWindow, MenusCarryTheirCaptions)
{
    TfrmMain w(values, prompter);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaline... Initializing windows"));
    QStringList menus;
    for (QAction *a : w.MainMenu1->actions())
        menus << a->text();
    EXPECT_EQ(menus.mid(0, 5), (QStringList{"File", "Activities", "Setup", "Help", "Exit"}));
    EXPECT_TRUE(menus.last().startsWith(QStringLiteral("EDI Version: 4.")));
    EXPECT_EQ(w.FileMaintenace1->text(), QStringLiteral("File Maintenace"));
    EXPECT_EQ(w.PrimaryEOBs1->text(), QStringLiteral("Entery Primary EOBs for EMC Secondaries"));
    EXPECT_EQ(w.Timer1->interval(), 500);
    EXPECT_TRUE(w.stateReport().contains(QStringLiteral("button|tbClaimTracking|Advanced Claim Tracking|disabled")));
}

TEST_F(MainWindow, StartTimerEnablesActivitiesThatHaveTargets)
{
    struct Case { const char *code; bool usable; bool tracking; bool others; };
    for (const Case c : {Case{"AVAILITY", true, true, true}, Case{"CAREVU", true, false, true}, Case{"", true, false, true},
                         Case{"AVAILITY", false, false, false}}) {
        values.ClearinghouseCode = QString::fromLatin1(c.code);
        TfrmMain w(values, prompter);
        giveTargets(w);
        w.Timer1Timer();   // start-up not complete yet: nothing happens
        EXPECT_FALSE(w.isReady());
        EXPECT_TRUE(activityItems(w).isEmpty());

        w.setStartupComplete(c.usable);
        EXPECT_TRUE(w.Exit1->isEnabled());
        EXPECT_FALSE(w.SendClaims1->isEnabled());   // only after the timer's tick
        w.Timer1Timer();
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaline"));
        EXPECT_EQ(w.ClaimTracking1->isEnabled(), c.tracking) << c.code;
        EXPECT_EQ(w.SendClaims1->isEnabled(), c.others) << c.code;
        EXPECT_TRUE(w.AboutTessaline1->isEnabled());
        // Without a target a command stays disabled.
        EXPECT_FALSE(w.ERA835Setup->isEnabled());
        EXPECT_FALSE(w.ViewERA8351->isEnabled());
    }
}

TEST_F(MainWindow, FailingUpdateCheckStillEnablesTheActivities)
{
    TfrmMain w(values, prompter);
    giveTargets(w);
    w.targets.startupUpdateCheck = [] { throw std::runtime_error("The update server cannot be reached."); };
    w.setStartupComplete(true);
    w.Timer1Timer();
    EXPECT_TRUE(w.SendClaims1->isEnabled());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaline"));
}

TEST_F(MainWindow, CommandErrorsAreShownAndProgramSetupMayForceTheUpdateCheck)
{
    TfrmMain w(values, prompter);
    w.targets.sendClaims = [] { throw std::runtime_error("The claim file could not be written."); };
    QList<bool> checks;
    w.targets.showProgramSetup = [](int tab) { return tab == 0; };
    w.targets.checkForUpdates = [&checks](bool silent) { checks << silent; };
    w.SendClaims1Click();
    EXPECT_EQ(prompter.shown, QStringList{"The claim file could not be written."});
    w.Support1Click();
    EXPECT_TRUE(checks.isEmpty());
    w.ProgramSetupClick();
    EXPECT_EQ(checks, QList<bool>{false});
}

TEST_F(MainWindow, BackupOrRestoreEndsTheProgramUnlessItFails)
{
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

}  // namespace
