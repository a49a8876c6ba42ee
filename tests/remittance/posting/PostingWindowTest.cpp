#include "ListedRemittances.h"
#include "PostingFixture.h"

#include "core/windows/WindowStacking.h"
#include "platform/CrashPoints.h"
#include "platform/IniFile.h"
#include "platform/db/Query.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/windows/Tfrm835Autopost.h"
#include "remittance/reports/windows/TfrmRemittanceRpt.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

#include <gtest/gtest.h>

namespace {

struct Window {
    // On the fixture's remittance, or on `work` listed in `listing`.
    explicit Window(PostingFixture &f, const std::function<void(Tfrm835Autopost::Services &)> &adjust = {},
                    platform::db::Connection *work = nullptr, const RemittanceListing &listing = {})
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
        Tfrm835Autopost::Services services{work ? *work : f.workDb, listing, f.practiceDb, own, prompter, f.clock, nullptr, setup, 26, {}, {}};
        if (adjust)
            adjust(services);
        window = std::make_unique<Tfrm835Autopost>(std::move(services));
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

// Undo keeps the window open and says what it took back; the 835 list no longer holds the remittance
// posted, and Post waits for a new review and says so.
TEST(PostingWindow, UndoSaysWhatItTookBackAndPostSaysWhatToDoFirst)
{
    ListedRemittances l;
    const int id = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    ASSERT_TRUE(l.post(id).applied());
    ASSERT_TRUE(l.row(id).isPosted());
    Window w(l.f, {}, &l.work(id), l.listing());
    w.window->setPostable(true);   // reviewed before: Post available
    w.window->show();
    w.prompter.queue(true);
    w.window->ToolButton3->click();
    ASSERT_EQ(w.prompter.shown.size(), 2) << w.prompter.shown.join('|').toStdString();
    EXPECT_EQ(w.prompter.shown[0], QStringLiteral("Do you want to undo this 835?"));
    const QString summary = w.prompter.shown[1];
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Undo complete: the payments and adjustments of ")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("were taken out of the practice database.")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Nothing of this 835 is posted now, and the 835 list no longer shows it "
                                                "as applied.")));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("To post it again, choose Review Adjustments (Alt+P, then R), then Post.")));
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_FALSE(l.row(id).isPosted());
    EXPECT_FALSE(l.row(id).showsApplied());
    EXPECT_FALSE(w.window->tbPost->isEnabled());
    EXPECT_EQ(w.window->tbPost->toolTip(),
              QStringLiteral("Choose Review Adjustments (Alt+P, then R) first: Post posts what a review marked."));

    // A second undo finds nothing posted and says so.
    w.prompter.shown.clear();
    w.prompter.queue(true);
    w.window->ToolButton3->click();
    ASSERT_EQ(w.prompter.shown.size(), 2);
    EXPECT_TRUE(w.prompter.shown[1].startsWith(QStringLiteral("Nothing of this 835 was posted, so nothing was undone.")));
    w.window->reject();
}

// An undo cut short after its first commit to the practice (stopped there by an error) has
// already marked the remittance applied no more in the 835 list: the next Apply reviews it again.
TEST(PostingWindow, AnUndoCutShortLeavesTheRemittanceNotApplied)
{
    ListedRemittances l;
    const int id = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    ASSERT_TRUE(l.post(id).applied());
    EobsStore(l.eobs).setFlag(id, EobsStore::Flag::Applied, true);   // as the viewer marks a whole posting
    ASSERT_TRUE(l.row(id).showsApplied());
    Window w(l.f, {}, &l.work(id), l.listing());
    const QString practice = l.f.practiceDb.path();
    bool cut = false;
    platform::crashpoints::setHook([&](const char *point, const QString &path) {
        if (!cut && QLatin1String(point) == QLatin1String("committed") && path == practice) {
            cut = true;
            throw platform::db::Error(QStringLiteral("the workstation stopped"));
        }
    });
    w.prompter.queue(true);
    w.window->ToolButton3Click();
    platform::crashpoints::setHook({});
    ASSERT_TRUE(cut);
    EXPECT_TRUE(w.prompter.shown.join(QLatin1Char('\n')).contains(QLatin1String("the workstation stopped")))
        << w.prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(posting::PostingLedger(l.work(id)).empty()) << "the undo was not cut short";
    EXPECT_FALSE(l.row(id).showsApplied());
    w.window->reject();
}

// A review gone out of date before Post (a line held back as paid by a payment undone since, at
// another workstation): Post writes nothing, says why, and waits for a new review.
TEST(PostingWindow, PostAfterTheReviewWentOutOfDateAsksForANewReview)
{
    PostingFixture f;
    // Held back as paid by a payment that is not in the practice (any more).
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = 'Can not be posted', "PostingReason" = )"
                                                 R"('Similar payment exists', "Apply" = :no WHERE "ID2100" = 1 AND "ID2110" = 1)"))
        .bind(QStringLiteral(":no"), false).exec();
    const QByteArray before = f.dumpPractice();
    Window w(f);
    w.window->setPostable(true);
    w.window->tbPostClick();
    ASSERT_EQ(w.prompter.shown.size(), 1);
    EXPECT_TRUE(w.prompter.shown[0].startsWith(QStringLiteral("Nothing was posted: the review is out of date."))) << w.prompter.shown[0].toStdString();
    EXPECT_FALSE(w.window->tbPost->isEnabled());
    EXPECT_NE(w.window->result(), Tfrm835Autopost::Applied);
    EXPECT_EQ(f.dumpPractice(), before);
}

// Every command from the keyboard: each menu and item has a letter of its own within its menu, Alt
// with the letters reaches every command, F10 opens the first menu. Escape closes an open menu first,
// and closes the window only after asking when a review waits to be posted.
TEST(PostingWindow, EveryCommandIsReachedByKeysAndEscapeNeverDropsAReviewUnasked)
{
    PostingFixture f;
    Window w(f, [](Tfrm835Autopost::Services &s) {
        s.printPostingReport = [](const EraClaimFilter &, const QDate &) {};
        s.printEob = [](const EraClaimFilter &) {};
    });
    Tfrm835Autopost &window = *w.window;
    window.setPostable(true);
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(window.menuBar->actions(), &faults);
    EXPECT_EQ(faults, QStringList{});
    QStringList reached;
    for (const testsupport::KeyPath &path : paths)
        reached << path.item->text().remove(QLatin1Char('&'));
    EXPECT_EQ(reached, (QStringList{"Post Payments and Adjustments", "Review Adjustments",
                                    "Remove Posted Payments and Adjustments", "Delete Deposit Reference", "Exit",
                                    "Print Posting Report", "Print Posting Report with only posted items",
                                    "Print Posting Report with only non-posted items", "Print EOB for this Claim",
                                    "Collapse All Levels"}));

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    testsupport::expectKeysChooseEachItem(&window, window.menuBar, paths);

    // Escape goes where the user's key goes: to an open menu, else to the focus.
    const auto escape = [&window] {
        QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        QTest::keyClick(to ? to : &window, Qt::Key_Escape);
    };
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), window.findChild<QMenu *>(QStringLiteral("Posting1")));
    escape();   // closes the menu
    escape();   // leaves the menu bar
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(w.prompter.shown.isEmpty());
    // A review waits to be posted: Escape asks; No keeps the window and the review.
    escape();
    EXPECT_EQ(w.prompter.shown, QStringList{QStringLiteral("The review of this 835 has not been posted. Close the window "
                                                           "anyway? Posting it later takes a new review.")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.tbPost->isEnabled());
    w.prompter.queue(true);
    escape();
    EXPECT_FALSE(window.isVisible());

    // With nothing waiting, Escape closes the window without a question.
    window.setPostable(false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    w.prompter.shown.clear();
    escape();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(w.prompter.shown.isEmpty());
}

TEST(PostingWindow, DeleteDepositReferenceMakesTheNextPostCreateADeposit)
{
    PostingFixture f;
    ASSERT_TRUE(f.post().applied());
    Window w(f);
    EXPECT_NE(w.window->edtDepositID->text(), QStringLiteral("0"));
    w.window->DeleteDepositReference1Click();
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt(), 0);
    // A line that has something to write after all (a posting that writes nothing makes no deposit).
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = 'Can be posted', "PostingReason" = '', )"
                                                 R"("Apply" = :yes WHERE "ID2100" = 8 AND "ID2110" = 2)"))
        .bind(QStringLiteral(":yes"), true).exec();
    ASSERT_TRUE(f.post().applied());
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT COUNT(*) FROM "MWDEP")")).toInt(), 3);
}

// The grid shows each level in columns under headers in words, and what the posting wrote: once
// posted, reopening the window shows the claims and their lines posted, not "Can be posted".
TEST(PostingWindow, ShowsEachLevelInColumnsAndWhatThePostingWrote)
{
    PostingFixture f;
    const auto statuses = [](QTreeWidget *grid) {
        QStringList shown;
        for (int c = 0; c < grid->topLevelItemCount(); ++c) {
            QTreeWidgetItem *claim = grid->topLevelItem(c);
            shown << claim->text(1);
            for (int l = 1; l < claim->childCount(); ++l)
                shown << claim->child(l)->text(0);
        }
        shown.removeDuplicates();
        return shown;
    };
    {
        Window w(f);
        QTreeWidget *grid = w.window->cxGrid1;
        EXPECT_EQ(w.window->windowTitle(), QStringLiteral("835 Autopost"));
        EXPECT_EQ(grid->headerItem()->text(0), QStringLiteral("Patient Control"));
        EXPECT_EQ(grid->headerItem()->text(4), QStringLiteral("Total Charge Amount"));
        QTreeWidgetItem *claim = grid->topLevelItem(0);
        ASSERT_TRUE(claim && claim->childCount() > 1);
        EXPECT_EQ(claim->child(0)->text(8), QStringLiteral("Charge Amount"));   // the lines' header row
        EXPECT_FALSE(claim->child(0)->flags() & Qt::ItemIsSelectable);
        EXPECT_FALSE(claim->child(1)->text(8).isEmpty());                       // a line's charge in its column
        EXPECT_TRUE(statuses(grid).contains(QStringLiteral("Can be posted")));
        EXPECT_FALSE(statuses(grid).contains(QStringLiteral("Posted")));
        // Each column as wide as its header.
        const QFontMetrics metrics(grid->header()->font());
        EXPECT_GE(grid->columnWidth(4), metrics.horizontalAdvance(QStringLiteral("Total Charge Amount")));
    }
    ASSERT_TRUE(f.post().applied());
    Window reopened(f);
    const QStringList after = statuses(reopened.window->cxGrid1);
    EXPECT_TRUE(after.contains(QStringLiteral("Posted")));
    EXPECT_FALSE(after.contains(QStringLiteral("Can be posted"))) << after.join('|').toStdString();
}

// The print commands hand the report window the claims they print; a posting ends with the report of
// every claim. Without the report window they are disabled.
TEST(PostingWindow, PrintCommandsHandTheirClaimsToTheReportWindow)
{
    PostingFixture f;
    {
        Window plain(f);
        EXPECT_FALSE(plain.window->tbPrint->isEnabled());
        EXPECT_FALSE(plain.window->PrintEOBforthisClaim1->isEnabled());
    }
    QStringList printed;
    const auto describe = [](const char *report, const EraClaimFilter &filter) {
        return QString::fromLatin1(report) + QLatin1Char(' ')
               + (filter.canBePosted ? (*filter.canBePosted ? QStringLiteral("postable") : QStringLiteral("not postable"))
                                     : filter.patientControl.value_or(QStringLiteral("all")));
    };
    Window w(f, [&](Tfrm835Autopost::Services &s) {
        s.printPostingReport = [&](const EraClaimFilter &filter, const QDate &) { printed << describe("posting", filter); };
        s.printEob = [&](const EraClaimFilter &filter) { printed << describe("eob", filter); };
    });
    w.window->tbPrint->click();
    w.window->ToolButton4->click();
    w.window->ToolButton5->click();
    QTreeWidgetItem *claim = w.window->cxGrid1->topLevelItem(0);
    ASSERT_TRUE(claim && claim->childCount() > 0);
    const QString account = claim->text(0);
    w.window->cxGrid1->setCurrentItem(claim->child(1));   // a line (below the lines' header row): its claim prints
    w.window->PrintEOBforthisClaim1->trigger();
    w.window->tbPostClick();
    EXPECT_EQ(printed, (QStringList{"posting all", "posting postable", "posting not postable", "eob " + account,
                                    "posting all"}));
    EXPECT_EQ(w.window->result(), Tfrm835Autopost::Applied);
}

// The Payment Date and the Deposit ID by their letters, neither a menu's; the grid, the window's only other
// field, is reached by Tab.
TEST(PostingWindow, ThePaymentDateAndTheDepositAreReachedByTheirLetters)
{
    PostingFixture f;
    Window w(f);
    Tfrm835Autopost &window = *w.window;
    ASSERT_TRUE(testsupport::showActive(&window));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(&window, &faults);
    EXPECT_EQ(faults, QStringList{"cxGrid1: no label with a letter names this field"});
    const QList<QWidget *> reached = testsupport::targetsOf(keys);
    EXPECT_EQ(reached, (QList<QWidget *>{window.cxDateEdit1, window.edtDepositID}));
    testsupport::expectKeysReachEachField(&window, keys);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.cxGrid1);
}

// The posting report gets the posting date, the Payment Date of the window that the deposit and the
// posted transactions carry (the remittance's own date is its check's): printed by its keys before the
// posting, and at its end when Post is chosen by its keys.
TEST(PostingWindow, ThePostingReportGetsThePostingDateThePostedRowsCarry)
{
    PostingFixture f;
    QList<QDate> reported;
    Window w(f, [&](Tfrm835Autopost::Services &s) {
        s.printPostingReport = [&](const EraClaimFilter &, const QDate &postingDate) { reported << postingDate; };
    });
    Tfrm835Autopost &window = *w.window;
    window.setPostable(true);
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(window.menuBar->actions(), &faults);
    ASSERT_TRUE(testsupport::showActive(&window));
    for (QAction *command : {window.PrintAll1, window.Post1})
        for (const testsupport::KeyPath &path : paths) {
            QString why;
            if (path.item == command) {
                EXPECT_TRUE(testsupport::pressKeys(&window, path, &why)) << why.toStdString();
            }
        }
    EXPECT_TRUE(window.isVisible());
    window.ToolButton1Click();
    EXPECT_EQ(window.result(), Tfrm835Autopost::Applied);
    const QDate postingDate(2026, 5, 1);
    EXPECT_EQ(reported, (QList<QDate>{postingDate, postingDate}));
    const int deposit = f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt();
    QSet<QDate> carried;
    for (const char *sql : {R"(SELECT "Date From" AS "Date" FROM "MWTRN" WHERE "Deposit ID" = :dep)",
                            R"(SELECT "Deposit Date" AS "Date" FROM "MWDEP" WHERE "Entry Number" = :dep)"}) {
        platform::db::Query q(f.practiceDb, QString::fromLatin1(sql));
        q.bind(QStringLiteral(":dep"), deposit).exec();
        while (q.next())
            carried << q.date(QStringLiteral("Date"));
    }
    EXPECT_EQ(carried, QSet<QDate>{postingDate});
}

// Escape on the posting report that ends a posting chosen by its keys closes the report alone: the
// posting window stays, active, on what it posted. Escape there closes it, Applied, and the focus goes
// back to the program's window beneath. The windows are stacked as the program stacks them.
TEST(PostingWindow, EscapeOnThePostingReportClosesItAloneAndTheFocusComesBack)
{
    PostingFixture f;
    WindowStacking stacking;
    QWidget main;
    ASSERT_TRUE(testsupport::showActive(&main));
    std::unique_ptr<TfrmRemittanceRpt> reports;
    Window w(f, [&](Tfrm835Autopost::Services &s) {
        s.printPostingReport = [&](const EraClaimFilter &filter, const QDate &postingDate) {
            reports->ShowPostingReport(f.workDb, filter, postingDate);
        };
    });
    const QString reportsFolder = f.dir.path();
    reports = std::make_unique<TfrmRemittanceRpt>(TfrmRemittanceRpt::Services{reportsFolder, f.clock, w.prompter}, &main);
    Tfrm835Autopost &window = *w.window;
    window.setParent(&main, Qt::Dialog);
    window.setPostable(true);
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(window.menuBar->actions(), &faults);

    // Escape where the user's key goes, on the report's preview once it shows.
    bool reportEscaped = false;
    QTimer escapeReport;
    QObject::connect(&escapeReport, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview || reportEscaped || QApplication::activeWindow() != preview)
            return;
        reportEscaped = true;
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == preview ? focus : preview, Qt::Key_Escape);
    });
    escapeReport.start(20);
    QTimer::singleShot(0, &window, [&] {
        window.activateWindow();   // as the window manager activates a window it maps
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        for (const testsupport::KeyPath &path : paths) {
            QString why;
            if (path.item == window.Post1) {
                EXPECT_TRUE(testsupport::pressKeys(&window, path, &why)) << why.toStdString();
            }
        }
        EXPECT_TRUE(reportEscaped);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        EXPECT_FALSE(window.Post1->isEnabled());
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("835 Autopost... Completed in ")));
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_EQ(window.exec(), Tfrm835Autopost::Applied);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }));
}

// "Continue and Post" in the adjustment list: the remittance is posted, with its report, and the
// window is never shown.
TEST(PostingWindow, PostingAtOnceShowsNoWindow)
{
    PostingFixture f;
    std::optional<Tfrm835Autopost::Services> services;
    int reports = 0;
    Window w(f, [&](Tfrm835Autopost::Services &s) {
        s.printPostingReport = [&](const EraClaimFilter &, const QDate &) { ++reports; };
        services.emplace(s);
    });
    // A window shown by mistake is closed at once and noted.
    QTimer guard;
    guard.setSingleShot(true);
    bool shown = false;
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    guard.start(0);
    EXPECT_EQ(openEraPosting(nullptr, *services, true, true), Tfrm835Autopost::Applied);
    EXPECT_FALSE(shown);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(posting::PostingLedger(f.workDb).empty());
}

TEST(PostingWindow, ARepeatedRemittanceIsRefusedOrPostedOnlyWhenTheUserAgrees)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int again = l.arrive(QStringLiteral("B.835"), QStringLiteral("1"));
    ASSERT_TRUE(l.post(first).applied());
    {
        Window w(l.f, {}, &l.work(again), l.listing());
        w.window->tbPostClick();
        EXPECT_NE(w.window->result(), Tfrm835Autopost::Applied);
        EXPECT_EQ(w.prompter.shown, QStringList{QStringLiteral("This remittance was already posted as EOB 1 on 05/06/2026. It is not posted again.")});
        EXPECT_EQ(w.window->windowTitle(), QStringLiteral("835 Autopost"));
    }
    ASSERT_EQ(l.undo(first).unitsKept, 0);
    const QByteArray undone = l.f.dumpPractice();
    Window w(l.f, {}, &l.work(again), l.listing());
    w.prompter.queue(false);
    w.window->tbPostClick();
    ASSERT_EQ(w.prompter.shown.size(), 1);
    EXPECT_TRUE(w.prompter.shown[0].endsWith(QStringLiteral("that posting was undone on 05/06/2026. Post this one?")));
    EXPECT_NE(w.window->result(), Tfrm835Autopost::Applied);
    EXPECT_EQ(l.f.dumpPractice(), undone);
    w.prompter.queue(true);
    w.window->tbPostClick();
    EXPECT_EQ(w.window->result(), Tfrm835Autopost::Applied);
    EXPECT_TRUE(l.row(again).isPosted());
}
