#include "PostingFixture.h"

#include "platform/IniFile.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/windows/Tfrm835Autopost.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct Window {
    explicit Window(PostingFixture &f)
    {
        own.openFolder(f.dir.path() + QStringLiteral("own/"));
        InsuranceOptionsTable table(own);
        table.createMissing();
        InsuranceOptions o = table.ensure(QStringLiteral("ACME"));
        o.paymentTakebackCode = QStringLiteral("TB");
        o.apply1CentCharges = o.applyReversals = true;
        o.whenAdjustmentCausesCredit = QStringLiteral("Partially Apply");
        table.save(o);
        EraSetupOptions setup;
        setup.updateClaimStatusDenied = true;
        window = std::make_unique<Tfrm835Autopost>(
            Tfrm835Autopost::Services{f.workDb, f.practiceDb, own, prompter, f.clock, nullptr, setup, 26, {}, {}});
        window->cxDateEdit1->setDate(QDate(2026, 5, 1));
    }
    platform::db::Connection own;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<Tfrm835Autopost> window;
};

}  // namespace

TEST(PostingWindow, PostOpensDisabledAndEndsAppliedWhenEveryLinePosted)
{
    PostingFixture f;
    const QByteArray before = f.dumpPractice();
    Window w(f);
    EXPECT_FALSE(w.window->tbPost->isEnabled());
    EXPECT_EQ(w.window->edtDepositID->text(), QStringLiteral("0"));
    w.window->tbPostClick();
    EXPECT_EQ(w.window->result(), Tfrm835Autopost::Applied);
    EXPECT_TRUE(w.window->windowTitle().startsWith(QStringLiteral("835 Autopost... Completed in ")));
    EXPECT_NE(f.dumpPractice(), before);
}

TEST(PostingWindow, UndoAsksFirstThenTakesThePostingBack)
{
    PostingFixture f;
    const QByteArray before = f.dumpPractice();
    ASSERT_TRUE(f.post().applied());
    Window w(f);
    w.prompter.queue(false);
    w.window->ToolButton3Click();
    EXPECT_EQ(w.prompter.shown.value(0), QStringLiteral("Do you want to undo this 835?"));
    EXPECT_FALSE(posting::PostingLedger(f.workDb).empty());
    w.prompter.queue(true);
    w.window->ToolButton3Click();
    EXPECT_TRUE(posting::PostingLedger(f.workDb).empty());
    EXPECT_EQ(f.dumpPractice(), before);
}

TEST(PostingWindow, DeleteDepositReferenceMakesTheNextPostCreateADeposit)
{
    PostingFixture f;
    ASSERT_TRUE(f.post().applied());
    Window w(f);
    EXPECT_NE(w.window->edtDepositID->text(), QStringLiteral("0"));
    w.window->DeleteDepositReference1Click();
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt(), 0);
    ASSERT_TRUE(f.post().applied());
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT COUNT(*) FROM "MWDEP")")).toInt(), 3);
}
