// The program started while another program holds the practice database locked (an exclusive
// transaction): the start tells the clerk in plain words and waits; once the lock is gone, the next
// try finishes the start and the activities work, with no restart.
#include "core/data/StartArguments.h"
#include "core/program/ProgramStart.h"
#include "core/windows/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Whether the main window's command of that menu item is enabled, and why not.
std::pair<bool, QString> stateOf(const TfrmMain &main, const char *item)
{
    for (const TfrmMain::CommandState &c : main.commandTable()) {
        if (c.action->objectName() == QLatin1String(item))
            return {c.enabled, c.reason};
    }
    ADD_FAILURE() << "no command " << item;
    return {false, QString()};
}

}  // namespace

TEST(PracticeInUseAtStart, StartSaysSoAndFinishesOnceTheDatabaseIsFree)
{
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice(dir.path());
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"));
    practice.setDataVersion(27);
    practice.registerWith(QStringLiteral("DEMO01"));

    // Another program holds the practice database: no one else reads or writes it.
    platform::db::Connection other;
    other.openFile(practice.dictionaryPath);
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));

    RunValues values;
    StartArguments::resolve({}, StartArguments::MedisoftRegistry::current(), values);
    testsupport::ScriptedPrompter prompter;
    platform::SystemClock clock;
    ProgramStart start(values, prompter, clock);
    start.createAll();

    ASSERT_EQ(prompter.shown.size(), 1) << prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompter.shown.front().startsWith(
        QLatin1String("Another workstation or program is using the practice database")))
        << prompter.shown.front().toStdString();
    EXPECT_FALSE(prompter.shown.front().contains(QLatin1String("Unable to execute statement")));
    EXPECT_TRUE(start.waitsForPractice());
    EXPECT_FALSE(stateOf(*start.frmMain, "SendClaims1").first);

    // Still held: the try finds it so at once, and says nothing more.
    EXPECT_FALSE(start.retryPractice());
    EXPECT_EQ(prompter.shown.size(), 1);

    other.execute(QStringLiteral("ROLLBACK"));
    ASSERT_TRUE(start.retryPractice()) << prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(start.waitsForPractice());
    EXPECT_EQ(prompter.shown.size(), 1) << prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(values.ClearinghouseCode, QStringLiteral("ENS"));
    start.frmMain->Timer1Timer();
    ASSERT_TRUE(start.frmMain->isReady());
    for (const char *item : {"SendClaims1", "DownloadReports1", "ViewERA8351", "ClaimsSetup", "OpenSavedReport1"}) {
        const auto [enabled, reason] = stateOf(*start.frmMain, item);
        EXPECT_TRUE(enabled) << item << ": " << reason.toStdString();
    }
}

// A practice on a server whose login may not read the receivers' table: the start says what the server
// said, once, and finishes without waiting for a lock that is not there (the activities stay off).
TEST(PracticeInUseAtStart, AServersRefusalIsToldAsItIsAndTheStartDoesNotWait)
{
    testsupport::IsolatedUser user;
    testsupport::PostgresPractice server;
    if (!server.ok())
        GTEST_SKIP();
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice(dir.path());
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"));
    practice.setDataVersion(27);
    practice.registerWith(QStringLiteral("DEMO01"));
    server.useLoginRefusedOn(practice.db, QStringLiteral("MWECR"));

    RunValues values;
    StartArguments::resolve({}, StartArguments::MedisoftRegistry::current(), values);
    testsupport::ScriptedPrompter prompter;
    platform::SystemClock clock;
    ProgramStart start(values, prompter, clock);
    start.createAll();

    EXPECT_FALSE(start.waitsForPractice());
    EXPECT_TRUE(start.retryPractice());
    ASSERT_FALSE(prompter.shown.isEmpty());
    EXPECT_TRUE(prompter.shown.front().contains(QLatin1String("permission denied for table MWECR")))
        << prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(prompter.shown.join(QLatin1Char('\n')).contains(QLatin1String("Another workstation")));
    EXPECT_FALSE(stateOf(*start.frmMain, "SendClaims1").first);
}
